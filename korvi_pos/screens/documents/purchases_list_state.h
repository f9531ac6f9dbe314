#pragma once
// The purchases list: purchase invoices and returns 12 to a page, searched by number, supplier
// or user, filtered by tender type and by a range of whole days, in one of four orders; each
// row's document viewed (A4 or 80 mm by the primary printer) and printed. The search, order and
// page come from the catalog's paged list; the count and the page are read on a worker.
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/utils/json.h"

#include <QDate>
#include <QMarginsF>
#include <QQmlParserStatus>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvi {

struct PosPrinter;

class PurchasesListState : public PagedListState, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // Each row as {id, invoiceNo, supplierName, date, type, typeLabelKey, toneColor, toneIcon,
    // totalText, taxText, discountText, hasDiscount, userName, and the sort keys}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY changed)
    Q_PROPERTY(QStringList typeFilters READ typeFilters CONSTANT)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY messageShown)
public:
    static constexpr int kPageSize = 12;

    explicit PurchasesListState(QObject* parent = nullptr);
    explicit PurchasesListState(AppProvider& app, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { loadData(); }

    int pageSize() const override { return kPageSize; }
    QVariantList orderChoices() const override;
    std::vector<SortColumn> sortColumns() const override;

    // The filter map of one load: search and type in one entry, the range of days in another.
    static Json buildFilter(const QString& search, const QString& filterKey, std::optional<QDate> from,
                            std::optional<QDate> to);
    static QStringList typeFilters();
    Q_INVOKABLE static QString filterLabelKey(const QString& filterKey);
    // The A4 margins of a printer in points; an unset side counts 30.
    static QMarginsF purchaseMargins(const PosPrinter& printer);

    const QVariantList& rows() const { return _rows; }
    const std::vector<Buy>& purchases() const { return _purchases; }
    bool showPaginator() const { return !_loading && !_purchases.empty(); }
    QString typeFilter() const { return _typeFilter; }
    void setTypeFilter(const QString& key);
    bool hasRange() const { return _from.has_value(); }
    QString rangeLabel() const;
    QString message() const { return _message; }
    Json currentFilter() const { return buildFilter(_search, _typeFilter, _from, _to); }

    Q_INVOKABLE void loadData() override;
    Q_INVOKABLE void setRangeDays(int startYear, int startMonth, int startDay, int endYear, int endMonth, int endDay);
    Q_INVOKABLE void clearRange();
    Q_INVOKABLE QDate firstSelectableDay() const { return QDate::currentDate().addDays(-2190); }
    Q_INVOKABLE QDate lastSelectableDay() const { return QDate::currentDate(); }
    // The row's document as the primary printer takes it: the file, or empty after saying why.
    Q_INVOKABLE QString renderInvoice(const QString& purchaseId);
    Q_INVOKABLE void printFile(const QString& path);

Q_SIGNALS:
    void messageShown();

protected:
    void pageRead() override;

private:
    void restart();
    QVariantMap rowOf(const Buy& purchase) const;

    std::vector<Buy> _purchases;
    QVariantList _rows;
    QString _typeFilter = QStringLiteral("all");
    std::optional<QDate> _from, _to;
    QString _message;
    int _skipped = 0;  // rows of the page that could not be read
};

}  // namespace korvi
