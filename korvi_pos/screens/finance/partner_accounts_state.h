#pragma once
// The customers and suppliers lists: the direct children of the customers' ("125") or the
// suppliers' ("211") control account, 12 to a page, searched, ordered and counted in SQL. The
// two screens differ only in their control account and texts, so one state serves both.
#include "korvi_shared/models/account.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;

class PartnerAccountsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
    // "customers" or "suppliers".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString addText READ addText NOTIFY changed)
    Q_PROPERTY(bool hasControl READ hasControl NOTIFY changed)
    Q_PROPERTY(QString controlAccountId READ controlAccountId NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QVariantList orderOptions READ orderOptions NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    static constexpr int kPageSize = 12;

    explicit PartnerAccountsState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);
    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    bool suppliers() const { return _kind == QLatin1String("suppliers"); }

    QString title() const;
    QString addText() const;
    std::optional<Account> controlAccount() const;
    bool hasControl() const { return controlAccount().has_value(); }
    QString controlAccountId() const;
    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    QVariantList columns() const;
    bool loading() const { return _loading; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }
    QString order() const { return _order; }
    QVariantList orderOptions() const;
    QString loadError() const { return _loadError; }

    // Red below 0, green above, slate otherwise (0 or not a number).
    Q_INVOKABLE static QString balanceColor(double balance);

    Q_INVOKABLE void loadData();
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);
    // The delete confirmation's action: true when the account went; otherwise why not is in
    // deleteRefusal (an account with postings, documents or related accounts stays).
    Q_INVOKABLE bool deleteAccount(const QString& accountId);
    Q_INVOKABLE QString deleteRefusal() const { return _refusal; }

Q_SIGNALS:
    void changed();

private:
    DatabaseService* database() const;

    QPointer<AppProvider> _app;
    QString _kind = QStringLiteral("customers");
    QString _search;
    int _page = 1;
    qint64 _total = 0;
    QVariantList _rows;
    bool _loading = false;
    QString _order = QStringLiteral("id DESC");
    QString _loadError;
    QString _refusal;
};

}  // namespace korvi
