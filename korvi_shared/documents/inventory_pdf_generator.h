#pragma once
// The inventory report as a document: A4 pages (totals, category table, item tables with their
// unit rows) or an 80 mm roll (totals and the first 20 items). Written to a new file in the
// application-support folder; a failure reaches the caller. The A4 pages are written as they
// are laid out, so a catalogue of any size takes the memory of one page.
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/reports/inventory_figures.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace korvi {
namespace doc {
class DocumentProgress;
}

// The A4 report's words in one language and the direction they read in; by default Arabic.
// Templates take "%1" (and "%2") for what they name.
struct InventoryA4Texts {
    Qt::LayoutDirection direction = Qt::RightToLeft;
    QString title = QStringLiteral("تقرير المخزون");
    QString subtitle = QStringLiteral("Inventory Report");  // empty when the title is already English
    QString categoryOf = QStringLiteral("الفئة: %1");
    QString itemOf = QStringLiteral("الصنف: %1");
    QString period = QStringLiteral("الفترة");
    QString periodFromTo = QStringLiteral("من %1 إلى %2");
    QString generated = QStringLiteral("تم الإنشاء");
    QString page = QStringLiteral("صفحة %1 من %2");
    QString createdBy = QStringLiteral("أنشئ بواسطة: %1");
    QString totalItems = QStringLiteral("إجمالي الأصناف");
    QString stockValue = QStringLiteral("قيمة المخزون");
    QString totalSales = QStringLiteral("إجمالي المبيعات");
    QString totalPurchases = QStringLiteral("إجمالي المشتريات");
    QString grossMargin = QStringLiteral("هامش الربح");
    QString turnover = QStringLiteral("معدل الدوران");
    QString summary = QStringLiteral("ملخص التقرير");
    QString categoryColumn = QStringLiteral("الفئة");
    QString itemCount = QStringLiteral("عدد الأصناف");
    QString sales = QStringLiteral("المبيعات");
    QString purchases = QStringLiteral("المشتريات");
    QString total = QStringLiteral("الإجمالي");
    QString itemName = QStringLiteral("اسم الصنف");
    QString unit = QStringLiteral("الوحدة");
    QString qty = QStringLiteral("الكمية");
    QString profitPercent = QStringLiteral("الربح %");
    QString categorySummary = QStringLiteral("ملخص الفئات");
    QString itemDetails = QStringLiteral("تفاصيل الأصناف");
    SLanguage language = SLanguage::Arabic;
    QString unknownCategory = QStringLiteral("بدون فئة");
    // "<count> invoices" in the plural form the count takes.
    QString invoiceCount(int count) const;

    // In the interface's language (the Arabic above without a view). Taken on the event loop:
    // the document is laid out on a worker.
    static InventoryA4Texts current();
};

class InventoryPdfGenerator {
public:
    static constexpr int kRowsPerTable = 25;
    static constexpr int kRollItems = 20;

    // `format` "A4" gives pages, anything else the roll. Answers the written file's path. The A4
    // pages are written one by one, reported into `progress` (its first page written alone too).
    static QString generate(const Device& device, const QByteArray& font, const QString& format,
                            const reports::InventoryReportData& data, const QString& userName,
                            const InventoryA4Texts& texts = {}, doc::DocumentProgress* progress = nullptr);

    static QByteArray buildA4(const Device& device, const QByteArray& font, const reports::InventoryReportData& data,
                              const QString& userName, const InventoryA4Texts& texts = {});
    // The A4 pages written page by page into the application-support folder; the file's path.
    static QString writeA4(const Device& device, const QByteArray& font, const reports::InventoryReportData& data,
                           const QString& userName, const InventoryA4Texts& texts, doc::DocumentProgress* progress);
    static QByteArray build80mm(const Device& device, const QByteArray& font, const reports::InventoryReportData& data,
                                const QString& userName);

    // Items whole, each taking 1 + its unit rows, up to 25 rows a table unless one item alone is longer.
    static std::vector<std::vector<reports::ItemReportRef>> chunkItems(const std::vector<reports::ItemReportRef>& items);
    // "inventory_report_<ms>.pdf" or "inventory_report_80mm_<ms>.pdf"; a second name within the same
    // millisecond takes a counter after the time.
    static QString fileName(bool a4);
};

}  // namespace korvi
