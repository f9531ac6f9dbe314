#pragma once
// The 80 mm roll documents of a sale. Each builder renders one PDF into the application-support
// folder and returns the file's path; it never prints. Errors (unreadable font, SVG or logo,
// a file that cannot be written) are thrown to the caller.
#include "korvi_shared/documents/sale_document.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/platform/barcode_symbol.h"
#include "korvi_shared/sales/session_utils.h"

#include <QDate>

#include <QByteArray>
#include <QString>
#include <optional>
#include <algorithm>
#include <utility>
#include <vector>

namespace korvi {

class Invoice80 {
public:
    // Writes "invoice.pdf".
    static QString createSell(const QString& currencySvg, const std::optional<QString>& customerPhone,
                              const DocShop& device, const AddOnNames& addNames, const QByteArray& font,
                              const std::optional<QByteArray>& logo, bool orderNumbersOn, const QString& qrText,
                              const DocSale& sale, std::optional<int> orderNo = std::nullopt);

    // The same from the records; a return or note names `correctedInvoiceNo`, the number of the
    // sale it refers to.
    static QString createSell(const QString& currencySvg, const std::optional<QString>& customerPhone,
                              const Device& device, const AddOnNames& addNames, const QByteArray& font,
                              const std::optional<QByteArray>& logo, bool orderNumbersOn, const QString& qrText,
                              const Sell& sale, std::optional<int> orderNo = std::nullopt,
                              std::optional<QString> correctedInvoiceNo = std::nullopt) {
        return createSell(currencySvg, customerPhone, DocShop::of(device), addNames, font, logo, orderNumbersOn, qrText,
                          DocSale::of(sale, std::move(correctedInvoiceNo)), orderNo);
    }

    // Category id with its lines, in print order.
    using KitchenLines = std::vector<std::pair<QString, std::vector<DocSaleLine>>>;
    // Writes a file of its own, named by a new record id.
    static QString createKitchenOrder(const std::optional<QString>& customerName, const DocShop& device,
                                      const AddOnNames& addNames, const QByteArray& font, const KitchenLines& lines,
                                      std::optional<int> orderNo, const QString& orderType,
                                      const std::optional<QString>& tableName = std::nullopt);

    static QString createKitchenOrder(const std::optional<QString>& customerName, const Device& device,
                                      const AddOnNames& addNames, const QByteArray& font,
                                      const std::vector<std::pair<QString, std::vector<SellItem>>>& lines,
                                      std::optional<int> orderNo, const QString& orderType,
                                      const std::optional<QString>& tableName = std::nullopt) {
        KitchenLines converted;
        for (const auto& [category, items] : lines) {
            std::vector<DocSaleLine> docLines;
            for (const SellItem& item : items) docLines.push_back(DocSaleLine::of(item));
            converted.emplace_back(category, std::move(docLines));
        }
        return createKitchenOrder(customerName, DocShop::of(device), addNames, font, converted, orderNo, orderType, tableName);
    }

    // "محلي / DINE IN" and the like; an unknown key prints as "key / key".
    static QString _orderTypeLabel(const QString& key);
    // The kitchen's Arabic order-type word, or the order type unchanged.
    static QString kitchenOrderTypeLabel(const QString& orderType);

    // A purchase or purchase return; writes "invoice.pdf".
    static QString createBuy(const Buy& purchase, const QString& currencySvg, const Device& device,
                             const QByteArray& font, const std::optional<QByteArray>& logo, const QString& qrText);
    static QByteArray buildBuyPdf(const Buy& purchase, const QString& currencySvg, const Device& device,
                                  const QByteArray& font, const std::optional<QByteArray>& logo, const QString& qrText);

    // A saved price quotation, marked as no tax invoice; writes "price_preview.pdf".
    static QString createPricePreview(const QString& currencySvg, const Device& device, const QByteArray& font,
                                      const std::optional<QByteArray>& logo, const PricePreview& preview);
    static QByteArray buildPricePreviewPdf(const QString& currencySvg, const Device& device, const QByteArray& font,
                                           const std::optional<QByteArray>& logo, const PricePreview& preview);

    // The shift report: per-user and total figures of the shift and, when given, the voucher
    // entries of the period with their lines; writes "session.pdf".
    static QString createSession(const QString& currencySvg, const Device& device, const DateTime& finishTime,
                                 const QByteArray& font, const SessionUtils& figures, const DateTime& startTime,
                                 const std::vector<JournalEntry>& jes = {});
    static QByteArray buildSessionPdf(const QString& currencySvg, const Device& device, const DateTime& finishTime,
                                      const QByteArray& font, const SessionUtils& figures, const DateTime& startTime,
                                      const std::vector<JournalEntry>& jes = {});
    // Price labels of one unit, one page of the label's size per copy; writes "barcode.pdf".
    // Throws when no symbology, Code 128 included, can encode the barcode text.
    static QString createBarcode(const QString& barcode, const QString& shopName, int copies, const QString& currencySvg,
                                 const std::optional<QDate>& expiryDate, const QByteArray& font, double heightCm,
                                 double price, double widthCm, const QString& itemName,
                                 const std::optional<QDate>& productionDate);
    static QByteArray buildBarcodePdf(const QString& barcode, const QString& shopName, int copies,
                                      const QString& currencySvg, const std::optional<QDate>& expiryDate,
                                      const QByteArray& font, double heightCm, double price, double widthCm,
                                      const QString& itemName, const std::optional<QDate>& productionDate);
    // Label sizes in whole millimetres; a label smaller than a barcode needs is never offered.
    static constexpr int kLabelMinWidthMm = 20, kLabelMaxWidthMm = 100, kLabelMinHeightMm = 10, kLabelMaxHeightMm = 50;
    // The bars decode from a module of three printer dots at 300 dpi up, and on the 203 dpi of
    // common thermal label printers from a module of 2.4 of their dots (narrower ones decode at
    // some widths and not at others).
    static constexpr double kLabelDpi = 300, kLabelModuleDots = 3;
    static constexpr double kLabelLowDpi = 203, kLabelLowDpiModuleDots = 2.4;
    // The least width of a module, in points, that decodes at both densities.
    static constexpr double kLabelModulePt = std::max(kLabelModuleDots * 72 / kLabelDpi, kLabelLowDpiModuleDots * 72 / kLabelLowDpi);
    // What a label of a size keeps of the fields asked for, and whether its bars and price fit.
    struct LabelFit {
        bool shop = false, dates = false, name = false;
        bool priceFits = true;   // the bars at their least height, the digits and the price row fit
        bool barsDecode = true;  // a module is wide enough to scan at 203 and at 300 dpi
    };
    static LabelFit labelFit(const QString& barcode, const QString& shopName, bool dates, const QByteArray& font,
                             double heightCm, double price, double widthCm, const QString& itemName);
    // The smallest {width, height} in millimetres on which the barcode scans at 203 and 300 dpi with its
    // price row (price 0: none).
    static std::pair<int, int> smallestLabelMm(const QString& barcode, const QByteArray& font, double price);
    struct LabelFontSizes {
        double shopName, digits, itemName, dates, price;
    };
    static LabelFontSizes labelFontSizes(double widthCm, double heightCm);
    // The symbology a label prints its barcode text in: the first of EAN-13, EAN-8, EAN-5, UPC-A
    // and UPC-E that takes it, else Code 128.
    static platform::BarcodeSymbol::Kind labelSymbology(const QString& barcode);

    // The label key of a voucher entry's type; an unknown type comes back unchanged.
    static QString _jeTypeKey(const QString& type);

    static QByteArray buildSellPdf(const QString& currencySvg, const std::optional<QString>& customerPhone,
                                   const DocShop& device, const AddOnNames& addNames, const QByteArray& font,
                                   const std::optional<QByteArray>& logo, bool orderNumbersOn, const QString& qrText,
                                   const DocSale& sale, std::optional<int> orderNo);
    static QByteArray buildKitchenOrderPdf(const std::optional<QString>& customerName, const DocShop& device,
                                           const AddOnNames& addNames, const QByteArray& font,
                                           const KitchenLines& lines, std::optional<int> orderNo,
                                           const QString& orderType,
                                           const std::optional<QString>& tableName = std::nullopt);
};

// A quotation line's name, with " (unit)" when it has a unit name.
QString pricePreviewItemName(const PricePreviewItem& line);

}  // namespace korvi
