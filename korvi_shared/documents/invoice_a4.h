#pragma once
// A4 documents. Builders render one PDF, write it into the application-support folder and
// return the path; they never print. Errors reach the caller.
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/documents/report_heading_a4.h"
#include "korvi_shared/documents/sale_document.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/ledger/ledger_narration.h"

#include <QByteArray>
#include <QMarginsF>
#include <QString>
#include <functional>
#include <optional>

namespace korvi {

class SalesUtils;
class PurchasesUtils;

// An account's statement lines as they are read, in order, each with its running balance; the
// figures known before them.
struct StatementLines {
    Account account;
    double opening = 0;
    qint64 count = 0;
    std::function<void(const std::function<void(const StatementUtils::Segment&)>& each)> walk;
};

// The user and the account a report was narrowed to, as its heading names them; none: not narrowed.
struct ReportFilters {
    std::optional<QString> userName;
    std::optional<Account> account;
    // The words and direction the report is written in.
    report_a4::ReportTexts texts;
};

class InvoiceA4 {
public:
    static constexpr double kMmToPt = 72.0 / 25.4;

    // Printer margins in millimetres to points (left, top, right, bottom); `missing` for an absent one.
    static QMarginsF marginsFromPrinter(std::optional<double> leftMm, std::optional<double> topMm,
                                        std::optional<double> rightMm, std::optional<double> bottomMm, double missing);

    static QMarginsF marginsFromPrinter(const PosPrinter& printer, double missing) {
        return marginsFromPrinter(printer.marginLeftMm, printer.marginTopMm, printer.marginRightMm, printer.marginBottomMm,
                                  missing);
    }

    // The tax invoice, simplified invoice, credit or debit note of a sale; writes "invoice.pdf".
    static QString createSell(const std::optional<QByteArray>& boldFont, const DocShop& device, const AddOnNames& itemNames,
                              const QByteArray& regularFont, const std::optional<QByteArray>& logo,
                              const QMarginsF& margins, const QString& qrText, const DocSale& sale);
    static QByteArray buildSellPdfBytes(const std::optional<QByteArray>& boldFont, const DocShop& device,
                                        const AddOnNames& itemNames, const QByteArray& regularFont,
                                        const std::optional<QByteArray>& logo, const QMarginsF& margins,
                                        const QString& qrText, const DocSale& sale);

    static QString createSell(const std::optional<QByteArray>& boldFont, const Device& device, const AddOnNames& itemNames,
                              const QByteArray& regularFont, const std::optional<QByteArray>& logo,
                              const QMarginsF& margins, const QString& qrText, const Sell& sale,
                              std::optional<QString> correctedInvoiceNo = std::nullopt) {
        return createSell(boldFont, DocShop::of(device), itemNames, regularFont, logo, margins, qrText,
                          DocSale::of(sale, std::move(correctedInvoiceNo)));
    }

    static constexpr double kA4PurchaseMarginPt = 30;

    // A purchase or purchase return, with bilingual labels, in the bundled bold document font;
    // writes "invoice.pdf".
    static QString createBuy(const Buy& purchase, const Device& device, const std::optional<QByteArray>& logo,
                             const QMarginsF& margins, const QString& qrText);
    static QByteArray buildBuyPdfBytes(const Buy& purchase, const Device& device, const QByteArray& font,
                                       const std::optional<QByteArray>& logo, const QMarginsF& margins,
                                       const QString& qrText);

    // The printable form of a journal entry of any length; writes "journal_entry_<serial>.pdf".
    static QString createJournalEntry(const Device& device, const JournalEntry& entry,
                                      const std::optional<QByteArray>& logo,
                                      const std::optional<QString>& sourceRefLabel, const QString& typeLabel);
    static QByteArray buildJournalEntryPdf(const Device& device, const JournalEntry& entry, const QByteArray& font,
                                           const std::optional<QByteArray>& logo,
                                           const std::optional<QString>& sourceRefLabel, const QString& typeLabel);
    // "journal_entry_" and the serial number with every character but [0-9A-Za-z_-] made "_".
    static QString journalEntryFileName(const QString& serialNo);

    // A saved quotation, marked as no tax invoice, 12 lines a page; writes "price_preview.pdf".
    static QString createPricePreview(const Device& device, const QByteArray& font, const std::optional<QByteArray>& logo,
                                      const PricePreview& preview);
    static QByteArray buildPricePreviewPdf(const Device& device, const QByteArray& font,
                                           const std::optional<QByteArray>& logo, const PricePreview& preview);

    static constexpr int kSheetRowsPerPage = 11;

    // The period's sales, or purchases, as a ruled table of 11 documents a page with the total row
    // on the last page; writes "sheet_1.pdf" (both sheets share the name).
    static QString createSalesReport(const Device& device, const DateTime& end, const DateTime& start,
                                     const QByteArray& font, const SalesUtils& sales, const ReportFilters& filters = {});
    static QByteArray buildSalesReportPdf(const Device& device, const DateTime& end, const DateTime& start,
                                          const QByteArray& font, const SalesUtils& sales,
                                          const ReportFilters& filters = {});
    // Sales in the report's order, a batch at a time; an empty batch: no more.
    using SalesBatches = std::function<std::vector<Sell>()>;
    // The sales sheet of `count` sales written page by page as their batches are read, the sums
    // kept as they go for the total row; its pages reported into `progress`. Writes "sheet_1.pdf".
    static QString writeSalesReport(const Device& device, const DateTime& end, const DateTime& start,
                                    const QByteArray& font, qint64 count, const SalesBatches& next,
                                    const ReportFilters& filters = {}, doc::DocumentProgress* progress = nullptr);
    static QString createPurchasesReport(const Device& device, const DateTime& end, const DateTime& start,
                                         const QByteArray& font, const PurchasesUtils& purchases,
                                         const ReportFilters& filters = {});
    static QByteArray buildPurchasesReportPdf(const Device& device, const DateTime& end, const DateTime& start,
                                              const QByteArray& font, const PurchasesUtils& purchases,
                                              const ReportFilters& filters = {});

    // One account's lines over a period with the running balance, between the opening and the
    // closing balance; every page's heading carries the final page count. Written page by page
    // as the lines are walked, their number known ahead. Writes "statement.pdf".
    static void writeAccountStatement(doc::PageStream& stream, const Device& device, const DateTime& end,
                                      const QByteArray& font, const DateTime& start, const StatementLines& lines,
                                      const QString& userName, doc::DocumentProgress* progress = nullptr,
                                      const report_a4::ReportTexts& texts = {});
    static QString createAccountStatement(const Device& device, const DateTime& end, const QByteArray& font,
                                          const DateTime& start, const StatementUtils& statement,
                                          const QString& userName, const report_a4::ReportTexts& texts = {});
    static QByteArray buildAccountStatementPdfBytes(const Device& device, const DateTime& end, const QByteArray& font,
                                                    const DateTime& start, const StatementUtils& statement,
                                                    const QString& userName, const report_a4::ReportTexts& texts = {});

    // The bundled bold face the purchase and journal-entry documents are set in.
    static QByteArray documentBoldFont();

    // A framed two-cell row: amount with the riyal glyph at the left, label at the right; 14 pt.
    static doc::BlockPtr valPriceWidget(const doc::DocFont& font, const QString& label, double amount);
    // The two cells of such a row.
    static doc::TableBlock::Row valPriceCells(const doc::DocFont& font, const QString& label, double amount);
};

}  // namespace korvi
