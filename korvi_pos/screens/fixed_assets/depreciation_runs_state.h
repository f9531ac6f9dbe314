#pragma once
// The run history: stored runs newest month first, 15 a page (never counted: Next follows a full
// page), each user's name looked up once for the page's life, and a run's journal entry opened in
// the read-only entry view.
#include "korvi_shared/fixed_assets/depreciation_run.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <vector>

namespace korvi {

class AppProvider;

class DepreciationRunsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    // [{yearMonth, runAt, user, assets, amount}].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
public:
    static constexpr int kPageSize = 15;
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    int page() const { return _page; }
    QVariantList rows() const;
    bool hasPrevious() const { return _page > 1; }
    bool hasNext() const { return int(_runs.size()) == kPageSize; }
    int userLookups() const { return _lookups; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Hands the run's entry with its lines to a JournalEntryViewState; false (and the message)
    // when the entry is gone.
    Q_INVOKABLE bool showEntry(QObject* view, int row);

    static QString yearMonth(qint64 year, qint64 month);

Q_SIGNALS:
    void changed();
    void message(const QString& text, const QString& tone);

private:
    QPointer<AppProvider> _provider;
    int _page = 1;
    std::vector<DepreciationRun> _runs;
    QHash<QString, QString> _names;
    int _lookups = 0;
};

}  // namespace korvi
