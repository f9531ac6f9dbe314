#pragma once
// The employees tab: salary accounts under "511" with their advance accounts, 12 to a page,
// searched by name or ID card number, ordered and counted in SQL.
#include "korvi_shared/models/employee.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace korvi {

class AppProvider;
class DatabaseService;

class EmployeesListState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    // {id, idCardText, name, salaryText, balanceText, balanceColor, advanceText, advanceColor,
    //  advanceBalanceText, advanceBalanceColor} of the page.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QVariantList orderOptions READ orderOptions CONSTANT)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    static constexpr int kPageSize = 12;

    explicit EmployeesListState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);
    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }
    QString order() const { return _order; }
    QVariantList orderOptions() const;
    QString loadError() const { return _loadError; }

    Q_INVOKABLE void loadData();
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);

    static QVariantMap employeeRow(const Employee& employee);

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _app;
    QString _search;
    int _page = 1;
    qint64 _total = 0;
    QVariantList _rows;
    bool _loading = false;
    QString _order = QStringLiteral("id ASC");
    QString _loadError;
};

}  // namespace korvi
