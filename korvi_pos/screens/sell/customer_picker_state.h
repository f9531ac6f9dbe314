#pragma once
// The register's customer picker: customers (accounts under the debtors' account) whose number
// or name holds the typed text, or whose phone or VAT number is it, a hundred at most by name.
// Typing waits a moment before asking, so only the newest text is ever looked up.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/utils/json.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <vector>

namespace korvi {

class AppProvider;

class CustomerPickerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProvider NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The customers' control account, "" when the chart has none (no customer can be added then).
    Q_PROPERTY(QString controlAccountId READ controlAccountId NOTIFY changed)
public:
    static constexpr int kLimit = 100;
    static constexpr int kDebounceMs = 250;

    explicit CustomerPickerState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProvider(QObject* provider);

    // The filter for `text` (trimmed); the whole list of customers when it is empty.
    static Json filterFor(const QString& text);

    // Typing: the lookup runs once the text has rested.
    Q_INVOKABLE void search(const QString& text);
    // Looks `text` up at once (opening the picker, and the tests).
    Q_INVOKABLE void load(const QString& text);

    QVariantList results() const;
    bool loading() const { return _loading; }
    const std::vector<Account>& accounts() const { return _accounts; }
    std::optional<Account> accountAt(int index) const;
    QString controlAccountId() const;
    // A stored customer by id (one just added through the account form), when it is one.
    std::optional<Account> customerById(const QString& id) const;

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _app;
    std::vector<Account> _accounts;
    QString _pending;
    QTimer _debounce;
    bool _loading = true;
};

}  // namespace korvi
