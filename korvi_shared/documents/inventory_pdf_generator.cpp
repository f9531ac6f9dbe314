#include "korvi_shared/documents/inventory_pdf_generator.h"
#include "korvi_shared/documents/doc_format.h"

#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s.h"
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QDateTime>
#include <QMutex>
#include <QPageSize>

namespace korvi {
using namespace doc;
using reports::InventoryItemReport;
using reports::InventoryReportData;
using reports::ItemReportRef;

namespace {

const QColor kGrey(0x75, 0x75, 0x75);
const QColor kRuleGrey(0xBD, 0xBD, 0xBD);
const QColor kShade(0xE0, 0xE0, 0xE0);
const QColor kLightShade(0xF5, 0xF5, 0xF5);
constexpr double kA4Margin = 40;
constexpr double kRollWidth = 226.77;
constexpr double kRollMargin = 8;

QString money(double value) { return formatCurrency(value); }
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }
QString percent(double value) { return fixed(value, 1) + QLatin1Char('%'); }
// Isolated left to right, so a date keeps its order inside an Arabic line.
QString ltr(const QString& t) { return isolateLeftToRight(t); }
QString day(const QDate& d) { return ltr(d.toString(QStringLiteral("yyyy-MM-dd"))); }
QString dateTime(const DateTime& t) {
    const DateTime local = t.toLocal();
    return ltr(QStringLiteral("%1-%2-%3 %4:%5")
        .arg(local.year(), 4, 10, QLatin1Char('0'))
        .arg(local.month(), 2, 10, QLatin1Char('0'))
        .arg(local.day(), 2, 10, QLatin1Char('0'))
        .arg(local.hour(), 2, 10, QLatin1Char('0'))
        .arg(local.minute(), 2, 10, QLatin1Char('0')));
}

struct Writer {
    DocFont font;
    Qt::LayoutDirection direction = Qt::RightToLeft;  // the document's reading direction

    // The side a line starts on, and the other.
    HAlign start() const { return direction == Qt::RightToLeft ? HAlign::Right : HAlign::Left; }
    HAlign end() const { return direction == Qt::RightToLeft ? HAlign::Left : HAlign::Right; }

    // `textDirection` Qt::LayoutDirectionAuto: the document's.
    BlockPtr line(const QString& t, double size, const QColor& color = Qt::black, HAlign align = HAlign::Right,
                  int maxLines = 0, Qt::LayoutDirection textDirection = Qt::LayoutDirectionAuto, double minSize = 0) const {
        TextStyle s;
        s.minSize = minSize;
        s.size = size;
        s.color = color;
        s.align = align;
        s.maxLines = maxLines;
        s.direction = textDirection == Qt::LayoutDirectionAuto ? direction : textDirection;
        return text(font, t, s);
    }

    // A table cell: 11 pt in header and item rows, 10 pt in unit rows.
    BlockPtr cell(const QString& t, bool isHeader, int maxLines = 2) const {
        return line(t, isHeader ? 11 : 10, Qt::black, HAlign::Center, maxLines);
    }

    // An amount with "<count> invoices" under it when there was a document.
    BlockPtr amountWithCount(double amount, int count, bool isHeader, const InventoryA4Texts& texts) const {
        auto column = std::make_shared<ColumnBlock>();
        column->add(cell(money(amount), isHeader, 1), HAlign::Stretch);
        if (count > 0) column->add(line(texts.invoiceCount(count), 11, kGrey, HAlign::Center, 1), HAlign::Stretch);
        return column;
    }

    // A row of the document's tables, given from its first column: right to left, the first
    // column is drawn on the right.
    TableBlock::Row ordered(TableBlock::Row row) const {
        if (direction == Qt::RightToLeft) std::reverse(row.begin(), row.end());
        return row;
    }
};

// Columns are given from the first: the right-to-left order is reversed here.
std::shared_ptr<TableBlock> documentTable(const Writer& w, QVector<double> shares) {
    TableStyle style;
    style.cellPadding = QMarginsF(5, 5, 5, 5);
    style.headerBackground = kShade;
    style.rowFrameWidth = 0.5;
    style.rowFrameColor = kRuleGrey;
    style.frameHeader = true;
    for (int k = 1; k < shares.size(); ++k) style.verticalRules.push_back(k);
    QVector<TableColumn> columns;
    if (w.direction == Qt::RightToLeft)
        for (auto it = shares.crbegin(); it != shares.crend(); ++it) columns.push_back({*it, 0, false});
    else
        for (double share : shares) columns.push_back({share, 0, false});
    return std::make_shared<TableBlock>(columns, style);
}

BlockPtr a4Header(const Writer& w, const InventoryA4Texts& t, const Device& device, const InventoryReportData& data) {
    const HAlign start = w.start(), end = w.end();
    auto first = std::make_shared<ColumnBlock>();
    first->add(w.line(device.shopName, 28, Qt::black, start), start);
    if (!device.shopNameEn.value_or(QString()).isEmpty()) first->add(w.line(*device.shopNameEn, 14, kGrey, start), start);
    first->add(w.line(t.title, 22, Qt::black, start), start, 6);
    if (!t.subtitle.isEmpty()) first->add(w.line(t.subtitle, 13, kGrey, start), start);
    if (data.selectedCategory) first->add(w.line(t.categoryOf.arg(data.selectedCategory->name), 14, Qt::black, start), start);
    if (data.selectedItem) first->add(w.line(t.itemOf.arg(data.selectedItem->name), 14, Qt::black, start), start);

    auto second = std::make_shared<ColumnBlock>();
    second->add(w.line(t.period, 13, kGrey, start), end);
    second->add(w.line(t.periodFromTo.arg(day(data.firstDay), day(data.lastDay)), 14, Qt::black, start), end);
    second->add(w.line(t.generated, 13, kGrey, start), end, 6);
    second->add(w.line(dateTime(data.generatedAt), 14, Qt::black, end), end);
    if (!device.address.value_or(QString()).isEmpty()) second->add(w.line(*device.address, 13, kGrey, start), end);

    auto row = std::make_shared<RowBlock>(w.direction, 12, VAlign::Top);
    row->flex(first).natural(second);
    auto column = std::make_shared<ColumnBlock>();
    column->add(row, HAlign::Stretch);
    column->add(rule(1, 1, kRuleGrey), HAlign::Stretch, 16);
    column->space(8);
    return column;
}

BlockPtr a4Footer(const Writer& w, const InventoryA4Texts& t, int page, int pageCount, const QString& userName) {
    auto row = std::make_shared<RowBlock>(w.direction, 12);
    // No count yet on a first page written ahead of the count.
    const QString count = pageCount > 0 ? QString::number(pageCount) : QStringLiteral("…");
    row->flex(w.line(t.page.arg(page).arg(count), 13, kGrey, w.start()))
        .natural(w.line(t.createdBy.arg(userName), 13, kGrey, w.end()));
    auto column = std::make_shared<ColumnBlock>();
    column->add(rule(1, 0.5, kRuleGrey), HAlign::Stretch);
    column->add(row, HAlign::Stretch, 8);
    return column;
}

BlockPtr kpiTile(const Writer& w, const QString& label, const QString& value) {
    auto row = std::make_shared<RowBlock>(w.direction, 6);
    row->flex(w.line(label, 13, Qt::black, w.start(), 1, Qt::LayoutDirectionAuto, 7))
        .natural(w.line(value, 14, Qt::black, w.end(), 1));
    BoxStyle s;
    s.padding = QMarginsF(8, 8, 8, 8);
    s.borderWidth = 0.5;
    s.borderColor = kRuleGrey;
    s.radius = 4;
    s.background = kLightShade;
    return box(row, s);
}

BlockPtr a4Summary(const Writer& w, const InventoryA4Texts& words, const reports::InventoryTotals& t) {
    const std::pair<QString, QString> tiles[] = {
        {words.totalItems, QString::number(t.totalItems)},
        {words.stockValue, money(t.totalCurrentValue)},
        {words.totalSales, money(t.totalSalesAmount)},
        {words.totalPurchases, money(t.totalPurchaseAmount)},
        {words.grossMargin, percent(t.totalGrossMargin)},
        {words.turnover, fixed(t.overallTurnoverRate, 2)},
    };
    auto column = std::make_shared<ColumnBlock>();
    column->add(w.line(words.summary, 22, Qt::black, w.start()), w.start());
    for (int r = 0; r < 2; ++r) {
        auto row = std::make_shared<RowBlock>(w.direction, 6);
        for (int c = 0; c < 3; ++c) row->flex(kpiTile(w, tiles[r * 3 + c].first, tiles[r * 3 + c].second));
        column->add(row, HAlign::Stretch, 6);
    }
    return column;
}

BlockPtr categoryTable(const Writer& w, const InventoryA4Texts& t, const std::vector<reports::CategorySummary>& summaries) {
    auto table = documentTable(w, {3.0, 1.2, 2.0, 2.0, 2.0});
    table->setHeader(w.ordered({w.cell(t.categoryColumn, true), w.cell(t.itemCount, true), w.cell(t.stockValue, true),
                                w.cell(t.sales, true), w.cell(t.purchases, true)}));
    int count = 0;
    double value = 0, sales = 0, purchases = 0;
    for (const reports::CategorySummary& s : summaries) {
        const QString name = s.categoryName == reports::kUnknownCategoryName ? t.unknownCategory : s.bilingualCategoryName;
        table->addRow(w.ordered({w.cell(name, false), w.cell(QString::number(s.itemCount), false, 1),
                                w.cell(money(s.totalCurrentValue), false, 1), w.cell(money(s.totalSalesAmount), false, 1),
                                w.cell(money(s.totalPurchaseAmount), false, 1)}));
        count += s.itemCount;
        value += s.totalCurrentValue;
        sales += s.totalSalesAmount;
        purchases += s.totalPurchaseAmount;
    }
    RowLook total;
    total.background = kLightShade;
    table->addRow(w.ordered({w.cell(t.total, true), w.cell(QString::number(count), true, 1),
                            w.cell(money(value), true, 1), w.cell(money(sales), true, 1), w.cell(money(purchases), true, 1)}),
                  total);
    return table;
}

BlockPtr itemsTable(const Writer& w, const InventoryA4Texts& t, const std::vector<ItemReportRef>& chunk) {
    auto table = documentTable(w, {3.5, 1.4, 1.3, 2.0, 2.0, 1.2});
    table->setHeader(w.ordered({w.cell(t.itemName, true), w.cell(t.unit, true), w.cell(t.qty, true), w.cell(t.sales, true),
                                w.cell(t.purchases, true), w.cell(t.profitPercent, true)}));
    RowLook itemLook;
    itemLook.background = kLightShade;
    for (const ItemReportRef& item : chunk) {
        table->addRow(w.ordered({w.cell(item->bilingualItemName, true), w.cell(item->bilingualPrimaryUnit, true),
                                w.cell(quantityText(item->currentQty), true, 1),
                                w.amountWithCount(item->totalSalesPrice, item->salesCount, true, t),
                                w.amountWithCount(item->totalPurchasePrice, item->purchasesCount, true, t),
                                w.cell(percent(item->grossMargin), true, 1)}),
                      itemLook);
        for (const reports::InventoryUnitBreakdown& unit : item->unitBreakdowns) {
            const QString moved = (unit.totalSalesQty > 0 ? quantityText(unit.totalSalesQty) : QStringLiteral("—")) +
                                  QStringLiteral(" / ") + quantityText(unit.totalPurchaseQty);
            table->addRow(w.ordered({w.cell(QStringLiteral("   › ") + unit.bilingualUnitName, false),
                                    w.cell(unit.bilingualUnitName, false), w.cell(quantityText(unit.currentQty), false, 1),
                                    w.amountWithCount(unit.totalSalesPrice, unit.salesCount, false, t),
                                    w.amountWithCount(unit.totalPurchasePrice, unit.purchasesCount, false, t),
                                    w.cell(moved, false, 1)}));
        }
    }
    return table;
}

BlockPtr spread(const Writer& w, const QString& label, double labelSize, const QString& value, double valueSize,
               bool valueWhole = false) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 4);
    // One line each: the roll is narrow, so the texts shrink rather than wrap.
    row->flex(w.line(label, labelSize, Qt::black, HAlign::Right, 1, Qt::RightToLeft, 5));
    BlockPtr right = w.line(value, valueSize, Qt::black, HAlign::Left, 1, Qt::RightToLeft, 5);
    if (valueWhole) row->natural(right);
    else row->flex(right);
    return row;
}

}  // namespace

InventoryA4Texts InventoryA4Texts::current() {
    InventoryA4Texts t;
    const std::optional<QString> code = navigatorKey().localeCode();
    if (!code) return t;
    const std::optional<SLanguage> language = languageForCode(languageCodeOfLocale(*code));
    t.direction = isRightToLeft(language.value_or(SLanguage::Arabic)) ? Qt::RightToLeft : Qt::LeftToRight;
    const QString one = QStringLiteral("%1"), two = QStringLiteral("%2");
    auto word = [](const char* key, QString& field, const QStringList& args = {}) { field = logicText(key, field, args); };
    word("invA4Title", t.title);
    // The English title under it, unless the title is already that.
    if (language == SLanguage::English) t.subtitle.clear();
    word("invA4CategoryOf", t.categoryOf, {one});
    word("invA4ItemOf", t.itemOf, {one});
    word("invA4Period", t.period);
    word("periodFromTo", t.periodFromTo, {one, two});
    word("invA4Generated", t.generated);
    word("invA4Page", t.page, {one, two});
    word("invA4CreatedBy", t.createdBy, {one});
    word("invA4TotalItems", t.totalItems);
    word("invA4StockValue", t.stockValue);
    word("invA4TotalSales", t.totalSales);
    word("invA4TotalPurchases", t.totalPurchases);
    word("invA4GrossMargin", t.grossMargin);
    word("invA4Turnover", t.turnover);
    word("invA4Summary", t.summary);
    word("invA4CategoryColumn", t.categoryColumn);
    word("invA4ItemCount", t.itemCount);
    word("invA4Sales", t.sales);
    word("invA4Purchases", t.purchases);
    word("invA4Total", t.total);
    word("invA4ItemName", t.itemName);
    word("invA4Unit", t.unit);
    word("invA4Qty", t.qty);
    word("invA4ProfitPercent", t.profitPercent);
    word("invA4CategorySummary", t.categorySummary);
    word("invA4ItemDetails", t.itemDetails);
    t.language = language.value_or(SLanguage::Arabic);
    word("invA4UnknownCategory", t.unknownCategory);
    return t;
}

QString InventoryA4Texts::invoiceCount(int count) const { return S(language).invA4InvoiceCount(count); }

std::vector<std::vector<ItemReportRef>> InventoryPdfGenerator::chunkItems(const std::vector<ItemReportRef>& items) {
    std::vector<std::vector<ItemReportRef>> chunks;
    int rows = 0;
    for (const ItemReportRef& item : items) {
        const int itemRows = 1 + int(item->unitBreakdowns.size());
        if (chunks.empty() || (!chunks.back().empty() && rows + itemRows > kRowsPerTable)) {
            chunks.emplace_back();
            rows = 0;
        }
        chunks.back().push_back(item);
        rows += itemRows;
    }
    return chunks;
}

namespace {

FlowDocument a4Document(const Writer& w, const InventoryA4Texts& texts, const Device& device, const InventoryReportData& data,
                        const QString& userName) {
    FlowDocument doc(QPageSize(QPageSize::A4), QMarginsF(kA4Margin, kA4Margin, kA4Margin, kA4Margin));
    doc.setHeader([&w, &texts, &device, &data](int, int) { return a4Header(w, texts, device, data); });
    doc.setFooter([&w, &texts, userName](int page, int count) { return a4Footer(w, texts, page, count, userName); });
    return doc;
}

// The body, a table of items at a time: only the table being placed is held.
void a4Body(const Writer& w, const InventoryA4Texts& texts, const InventoryReportData& data, const FlowDocument::AddFn& add) {
    add(a4Summary(w, texts, data.totals), 0, HAlign::Stretch);
    if (!data.categorySummaries.empty()) {
        add(w.line(texts.categorySummary, 22, Qt::black, w.start()), 20, w.start());
        add(categoryTable(w, texts, data.categorySummaries), 6, HAlign::Stretch);
    }
    add(w.line(texts.itemDetails, 22, Qt::black, w.start()), 20, w.start());
    double gap = 6;
    for (const std::vector<ItemReportRef>& chunk : InventoryPdfGenerator::chunkItems(data.itemReports)) {
        add(itemsTable(w, texts, chunk), gap, HAlign::Stretch);
        gap = 10;
    }
}

}  // namespace

QByteArray InventoryPdfGenerator::buildA4(const Device& device, const QByteArray& font, const InventoryReportData& data,
                                          const QString& userName, const InventoryA4Texts& texts) {
    const Writer w{DocFont::fromBytes(font), texts.direction};
    FlowDocument doc = a4Document(w, texts, device, data, userName);
    a4Body(w, texts, data, [&doc](BlockPtr block, double space, HAlign align) { doc.add(std::move(block), space, align); });
    return doc.render();
}

QString InventoryPdfGenerator::writeA4(const Device& device, const QByteArray& font, const InventoryReportData& data,
                                       const QString& userName, const InventoryA4Texts& texts,
                                       doc::DocumentProgress* progress) {
    const Writer w{DocFont::fromBytes(font), texts.direction};
    const FlowDocument doc = a4Document(w, texts, device, data, userName);
    PageStream stream(fileName(true), QPageSize(QPageSize::A4), progress);
    doc.stream(stream, progress, [&](const FlowDocument::AddFn& add) { a4Body(w, texts, data, add); });
    return stream.finish();
}

QByteArray InventoryPdfGenerator::build80mm(const Device& device, const QByteArray& font,
                                            const InventoryReportData& data, const QString& userName) {
    const Writer w{DocFont::fromBytes(font)};
    RollDocument doc(kRollWidth, QMarginsF(kRollMargin, kRollMargin, kRollMargin, kRollMargin), QMarginsF());
    const QString nameEn = device.shopNameEn.value_or(QString());
    doc.add(w.line(nameEn.isEmpty() ? device.shopName : device.shopName + QStringLiteral(" / ") + nameEn, 20,
                   Qt::black, HAlign::Center));
    doc.add(w.line(QStringLiteral("INVENTORY REPORT\nتقرير المخزون"), 17, Qt::black, HAlign::Center));
    doc.add(w.line(day(data.firstDay) + QStringLiteral(" to ") + day(data.lastDay), 13, Qt::black, HAlign::Center, 0,
                   Qt::LeftToRight));
    if (data.selectedCategory) {
        QString category = QStringLiteral("Category / الفئة:\n") + data.selectedCategory->name;
        if (!data.selectedCategory->nameEn.value_or(QString()).isEmpty())
            category += QStringLiteral(" / ") + *data.selectedCategory->nameEn;
        doc.add(w.line(category, 13, Qt::black, HAlign::Center));
    }
    doc.add(rule(9, 1, Qt::black), HAlign::Stretch);

    const reports::InventoryTotals& t = data.totals;
    doc.add(w.line(QStringLiteral("SUMMARY / الملخص"), 18, Qt::black, HAlign::Center), HAlign::Stretch, 10);
    const std::pair<QString, QString> summary[] = {
        {QStringLiteral("Total Items / إجمالي الأصناف:"), QString::number(t.totalItems)},
        {QStringLiteral("Stock Value / قيمة المخزون:"), money(t.totalCurrentValue)},
        {QStringLiteral("Total Sales / إجمالي المبيعات:"), money(t.totalSalesAmount)},
        {QStringLiteral("Total Purchases / إجمالي المشتريات:"), money(t.totalPurchaseAmount)},
        {QStringLiteral("Gross Margin / هامش الربح:"), percent(t.totalGrossMargin)},
    };
    for (const auto& [label, value] : summary) doc.add(spread(w, label, 14, value, 17, true), HAlign::Stretch);
    doc.add(rule(9, 1, Qt::black), HAlign::Stretch);

    doc.add(w.line(QStringLiteral("ITEMS / الأصناف"), 18, Qt::black, HAlign::Center), HAlign::Stretch, 10);
    const size_t shown = std::min<size_t>(data.itemReports.size(), kRollItems);
    for (size_t i = 0; i < shown; ++i) {
        const InventoryItemReport& item = *data.itemReports[i];
        doc.add(w.line(item.bilingualItemName, 16), HAlign::Stretch);
        doc.add(spread(w, QStringLiteral("Qty / الكمية: ") + quantityText(item.currentQty) + QLatin1Char(' ') + item.bilingualPrimaryUnit, 11,
                       QStringLiteral("Sales / المبيعات: ") + money(item.totalSalesPrice), 11),
                HAlign::Stretch);
        doc.add(spread(w, QStringLiteral("S.Count / ع.المبيعات: ") + QString::number(item.salesCount), 11,
                       QStringLiteral("P.Count / ع.المشتريات: ") + QString::number(item.purchasesCount), 11),
                HAlign::Stretch);
        for (const reports::InventoryUnitBreakdown& unit : item.unitBreakdowns) {
            BoxStyle indent;
            indent.padding = QMarginsF(0, 0, 6, 0);
            doc.add(box(w.line(QStringLiteral("› ") + unit.bilingualUnitName + QStringLiteral(": S ") +
                                   quantityText(unit.totalSalesQty) + QStringLiteral(" / P ") + quantityText(unit.totalPurchaseQty) +
                                   QStringLiteral(" | ") + money(unit.totalSalesPrice),
                               11),
                        indent),
                    HAlign::Stretch);
        }
        doc.add(spacer(2), HAlign::Stretch);
    }
    if (data.itemReports.size() > shown) {
        const QString n = QString::number(data.itemReports.size() - shown);
        doc.add(w.line(QStringLiteral("... and ") + n + QStringLiteral(" more items\n... و ") + n + QStringLiteral(" صنف آخر"),
                       14, Qt::black, HAlign::Center),
                HAlign::Stretch);
    }

    doc.add(rule(9, 1, Qt::black), HAlign::Stretch, 10);
    doc.add(w.line(QStringLiteral("Generated: ") + dateTime(DateTime::now()), 11, Qt::black, HAlign::Center, 0,
                   Qt::LeftToRight));
    doc.add(w.line(QStringLiteral("by ") + userName, 11, Qt::black, HAlign::Center, 0, Qt::LeftToRight));
    return doc.render();
}

QString InventoryPdfGenerator::fileName(bool a4) {
    static QMutex mutex;
    static qint64 lastMillis = -1;
    static int sameMillis = 0;
    const qint64 millis = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&mutex);
    sameMillis = millis == lastMillis ? sameMillis + 1 : 0;
    lastMillis = millis;
    QString name = (a4 ? QStringLiteral("inventory_report_") : QStringLiteral("inventory_report_80mm_")) +
                   QString::number(millis);
    if (sameMillis > 0) name += QLatin1Char('_') + QString::number(sameMillis);
    return name + QStringLiteral(".pdf");
}

QString InventoryPdfGenerator::generate(const Device& device, const QByteArray& font, const QString& format,
                                        const InventoryReportData& data, const QString& userName,
                                        const InventoryA4Texts& texts, doc::DocumentProgress* progress) {
    if (format == QLatin1String("A4")) return writeA4(device, font, data, userName, texts, progress);
    return writeDocumentFile(fileName(false), build80mm(device, font, data, userName));
}

}  // namespace korvi
