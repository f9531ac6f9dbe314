// The A4 sales and purchases report sheets: 11 documents a page, each page built with its heading
// and column header row and written as soon as it is laid out, the total row closing the last page.
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/report_heading_a4.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/purchases/purchases_utils.h"
#include "korvi_shared/sales/sales_utils.h"

namespace korvi {
using namespace doc;
using namespace report_a4;

namespace {

constexpr double kHeaderRowHeight = 35;
constexpr double kRowHeight = 45;
const QColor kTotalRowGrey(0xE0, 0xE0, 0xE0);

// One document as its row shows it: amounts signed as the report's sums count them, so every
// column adds up to its total.
struct SheetRow {
    QString invoiceNo;
    DateTime createdAt;
    double total = 0, tax = 0, discount = 0, quantity = 0;
};

struct SheetTotals {
    double total = 0, tax = 0, discount = 0, net = 0, quantity = 0;
};

struct Sheet {
    QString title;
    std::vector<SheetRow> rows;
    SheetTotals totals;
};

// Without a thousands separator; a zero never prints as "-0.00".
QString twoDecimals(double v) { return QString::number(v + 0.0, 'f', 2); }
QString currency(double v) { return formatCurrency(v + 0.0); }
// A quantity in the thousandths a row prints it in: the total row adds these, so that the
// column adds up to its total as printed.
qint64 printedThousandths(double quantity) { return std::llround(quantity * 1000); }
QString thousandthsText(qint64 thousandths) { return quantityText(double(thousandths) / 1000); }

// A figure never breaks over two lines: one too wide for its cell prints smaller, or, where
// `cut`, is cut at the cell's edge.
BlockPtr cellText(const DocFont& font, const QString& t, double size, bool cut = false) {
    TextStyle s;
    s.size = size;
    s.direction = Qt::LeftToRight;
    if (cut) s.maxLines = 1;
    else s.minSize = 6;
    return text(font, t, s);
}

// Every row is given in reading order: number, date, quantity, net, discount, tax, invoice total.
TableBlock::Row headerRow(const DocFont& font, const ReportTexts& t) {
    TableBlock::Row row;
    for (const QString& name : {t.invoiceNo, t.date, t.quantity, t.net, t.discount, t.tax, t.invoiceTotal})
        row << atTop(label(font, name, 12, HAlign::Center), kHeaderRowHeight);
    return t.fromLeft(row);
}

TableBlock::Row documentRow(const DocFont& font, const ReportTexts& t, const SheetRow& r) {
    return t.fromLeft(TableBlock::Row{cellText(font, r.invoiceNo, 11),
                                      cellText(font, documentIsoDate(r.createdAt), 11),
                                      cellText(font, thousandthsText(printedThousandths(r.quantity)), 12),
                                      cellText(font, currency(r.total - r.tax), 14, true),
                                      cellText(font, currency(r.discount), 14, true),
                                      cellText(font, currency(r.tax), 12),
                                      cellText(font, twoDecimals(r.total), 12)});
}

TableBlock::Row totalRow(const DocFont& font, const ReportTexts& t, const SheetTotals& totals, qint64 quantityThousandths) {
    return t.fromLeft(TableBlock::Row{cellText(font, t.total, 12), cellText(font, QStringLiteral("--"), 12),
                                      cellText(font, thousandthsText(quantityThousandths), 12), cellText(font, currency(totals.net), 12),
                                      cellText(font, currency(totals.discount), 12), cellText(font, currency(totals.tax), 12),
                                      cellText(font, currency(totals.total), 12)});
}

std::shared_ptr<TableBlock> sheetTable(const ReportTexts& t) {
    TableStyle style;
    style.cellPadding = QMarginsF(kTableRule, kTableRule, kTableRule, kTableRule);
    style.rowFrameWidth = kTableRule;
    style.frameHeader = true;
    style.verticalRules = {1, 2, 3, 4, 5, 6};
    style.repeatHeader = false;
    return std::make_shared<TableBlock>(t.fromLeft(QVector<TableColumn>{{14}, {12}, {10}, {14}, {12}, {12}, {14}}), style);
}

// The rows a batch at a time, in order; an empty batch: no more.
using RowBatches = std::function<std::vector<SheetRow>()>;

// Written page by page as the rows come: `rowCount` of them, known ahead, gives the page count;
// the totals are asked for when the last page is laid out.
void writeSheet(PageStream& stream, DocumentProgress* progress, const Device& device, const DateTime& end,
                const DateTime& start, const QByteArray& fontBytes, const QString& title, qint64 rowCount,
                const RowBatches& next, const std::function<SheetTotals()>& totals, const ReportFilters& filters) {
    const DocFont font = DocFont::fromBytes(fontBytes);
    const ReportTexts& t = filters.texts;
    // The last page holds what the full pages leave: nothing but the total row when the count is
    // a multiple of the page's rows (none included).
    const int pageCount = int(rowCount / InvoiceA4::kSheetRowsPerPage + 1);
    if (progress) progress->setTotals(pageCount, rowCount);
    // What every page shares is built once.
    const BlockPtr shop = shopName(font, device.shopName);
    const BlockPtr titleBlock = titleAndPeriod(font, t, title, start, end);
    const BlockPtr account = filters.account ? accountLine(font, t, *filters.account) : nullptr;
    const TableBlock::Row header = headerRow(font, t);
    const QPageSize size(QPageSize::A4);
    const QMarginsF margins(kMargin, kMargin, kMargin, kMargin);

    std::vector<SheetRow> batch;
    size_t at = 0;
    qint64 read = 0;
    qint64 quantity = 0;
    for (int page = 1; page <= pageCount; ++page) {
        QVector<BlockPtr> lines{pageLine(font, t, page, pageCount, filters.userName), titleBlock};
        if (account) lines << account;
        auto table = sheetTable(t);
        table->setHeader(header, {kHeaderRowHeight});
        int placed = 0;
        while (placed < InvoiceA4::kSheetRowsPerPage && read < rowCount) {
            if (at == batch.size()) {
                batch = next();
                at = 0;
                if (batch.empty()) break;  // fewer than counted: the page count still holds
            }
            quantity += printedThousandths(batch[at].quantity);
            table->addRow(documentRow(font, t, batch[at++]), {kRowHeight});
            ++placed;
            ++read;
        }
        if (page == pageCount) table->addRow(totalRow(font, t, totals(), quantity), {kRowHeight, kTotalRowGrey});
        auto top = std::make_shared<ColumnBlock>();
        top->add(shop, HAlign::Stretch);
        top->add(headerBox(lines), HAlign::Stretch);
        top->add(table, HAlign::Stretch, kTableGap);
        stream.page([&](QPainter& painter) { paintSetPage(painter, size, margins, top, nullptr); }, placed);
    }
}

QByteArray renderSheet(const Device& device, const DateTime& end, const DateTime& start, const QByteArray& fontBytes,
                       const Sheet& sheet, const ReportFilters& filters) {
    QByteArray bytes;
    PageStream stream(&bytes, QPageSize(QPageSize::A4), nullptr);
    bool given = false;
    writeSheet(stream, nullptr, device, end, start, fontBytes, sheet.title, qint64(sheet.rows.size()),
               [&] {
                   if (given) return std::vector<SheetRow>();
                   given = true;
                   return sheet.rows;
               },
               [&] { return sheet.totals; }, filters);
    stream.finish();
    return bytes;
}

SheetRow salesRow(const Sell& sale) {
    const double sign = salesSign(sale);
    double quantity = 0;
    if (movesGoods(sale))
        for (const SellItem& line : sale.items) quantity += line.qty;
    return {sale.invoiceNo, sale.createdAt, sign * sale.total, sign * sale.tax, sign * sale.discount, quantity};
}

Sheet salesSheet(const SalesUtils& sales, const ReportTexts& t) {
    const SalesData& d = sales.data();
    Sheet sheet{t.sales, {}, {d.total, d.tax, d.discount, d.net, d.quantity}};
    sheet.rows.reserve(d.sales.size());
    for (const Sell& sale : d.sales) sheet.rows.push_back(salesRow(sale));
    return sheet;
}

Sheet purchasesSheet(const PurchasesUtils& purchases, const ReportTexts& t) {
    const PurchaseData& d = purchases.data();
    Sheet sheet{t.purchases, {}, {d.total, d.tax, d.discount, d.net, d.quantity}};
    sheet.rows.reserve(d.purchases.size());
    for (const Buy& purchase : d.purchases) {
        double quantity = 0;
        for (const BuyItem& line : purchase.items) quantity += line.qty;
        sheet.rows.push_back({purchase.invoiceNo, purchase.createdAt, purchase.total, purchase.tax, purchase.discount,
                              purchaseQuantitySign(purchase) * quantity});
    }
    return sheet;
}

const QString kSheetFile = QStringLiteral("sheet_1.pdf");

}  // namespace

QByteArray InvoiceA4::buildSalesReportPdf(const Device& device, const DateTime& end, const DateTime& start,
                                          const QByteArray& font, const SalesUtils& sales, const ReportFilters& filters) {
    return renderSheet(device, end, start, font, salesSheet(sales, filters.texts), filters);
}

QString InvoiceA4::createSalesReport(const Device& device, const DateTime& end, const DateTime& start,
                                     const QByteArray& font, const SalesUtils& sales, const ReportFilters& filters) {
    return writeDocumentFile(kSheetFile, buildSalesReportPdf(device, end, start, font, sales, filters));
}

QString InvoiceA4::writeSalesReport(const Device& device, const DateTime& end, const DateTime& start,
                                    const QByteArray& font, qint64 count, const SalesBatches& next,
                                    const ReportFilters& filters, DocumentProgress* progress) {
    PageStream stream(kSheetFile, QPageSize(QPageSize::A4), progress);
    SalesTally tally;
    writeSheet(stream, progress, device, end, start, font, filters.texts.sales, count,
               [&] {
                   std::vector<SheetRow> rows;
                   for (const Sell& sale : next()) {
                       tally.add(sale);
                       rows.push_back(salesRow(sale));
                   }
                   return rows;
               },
               [&] {
                   const SalesData d = tally.data();
                   return SheetTotals{d.total, d.tax, d.discount, d.net, d.quantity};
               },
               filters);
    return stream.finish();
}

QByteArray InvoiceA4::buildPurchasesReportPdf(const Device& device, const DateTime& end, const DateTime& start,
                                              const QByteArray& font, const PurchasesUtils& purchases,
                                              const ReportFilters& filters) {
    return renderSheet(device, end, start, font, purchasesSheet(purchases, filters.texts), filters);
}

QString InvoiceA4::createPurchasesReport(const Device& device, const DateTime& end, const DateTime& start,
                                         const QByteArray& font, const PurchasesUtils& purchases,
                                         const ReportFilters& filters) {
    return writeDocumentFile(kSheetFile, buildPurchasesReportPdf(device, end, start, font, purchases, filters));
}

}  // namespace korvi
