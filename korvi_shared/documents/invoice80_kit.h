#pragma once
// What the 80 mm roll documents share: the page, the bilingual labels and the recurring pieces
// of a receipt (shop header, titles, information rows, line table, totals rows, rules).
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

class Invoice80Kit {
public:
    static constexpr double kPageWidth = 80.0 * 72.0 / 25.4;  // 226.77 pt
    static constexpr double kMargin = 5.0 * 72.0 / 25.4;      // 14.17 pt

    // Throws when the font bytes cannot be read.
    explicit Invoice80Kit(const QByteArray& fontBytes);

    static QString _getEnglishText(const QString& key);
    static QString _getArabicText(const QString& key);
    // True unless the interface is in another language than Arabic: the one-language texts of
    // the documents (values, the kitchen ticket) follow it.
    static bool interfaceArabic();
    // The text of `key` in the interface's language: Arabic, else English.
    static QString valueText(const QString& key);
    // The document type's name, in the interface's language.
    static QString paymentTypeLabel(const QString& type);

    const doc::DocFont& font() const { return _font; }
    // A fresh roll page: 80 mm wide, 5 mm margins, content inset 5 pt top and bottom, 15 pt right.
    doc::RollDocument page() const;
    // A share of the page width, no wider than the content column.
    static double share(double fraction);

    doc::BlockPtr text(const QString& text, double size, Qt::LayoutDirection direction = Qt::RightToLeft,
                       doc::HAlign align = doc::HAlign::Center, const QColor& color = Qt::black) const;
    // Wraps only between words: the size, or smaller so that the widest word fits `width`.
    doc::BlockPtr wordFitText(const QString& text, double size, double width, Qt::LayoutDirection direction,
                              doc::HAlign align) const;
    doc::BlockPtr _buildDualTextRow(const QString& key, const QColor& color, double size) const;
    // The same with the two texts given.
    doc::BlockPtr dualText(const QString& arabic, const QString& english, const QColor& color, double size) const;
    doc::BlockPtr _buildDualTextSideBySide(const QString& key, const QString& value, double size,
                                           const std::optional<QString>& currency = std::nullopt) const;
    // English label at the left, value in the middle, Arabic label at the right.
    doc::BlockPtr sideBySide(const QString& arabic, const QString& english, const QString& value, double size,
                             const std::optional<QString>& currency) const;
    doc::BlockPtr infoRow(const QString& key, const QString& value) const;
    doc::BlockPtr literalInfoRow(const QString& arabic, const QString& english, const QString& value) const;
    doc::BlockPtr _valPriceDualWidget(const QString& key, const QString& currency, double amount) const;
    doc::BlockPtr _valPriceLiteralRow(const QString& arabic, const QString& english, const QString& currency,
                                      double amount) const;
    doc::BlockPtr currencyGlyph(const QString& currency, double size) const;

    doc::BlockPtr shopHeader(const QString& shopName, const std::optional<QString>& address,
                             const std::optional<QByteArray>& logo) const;
    doc::BlockPtr headRule() const;
    doc::BlockPtr sectionRule() const;
    doc::BlockPtr footRule() const;
    doc::BlockPtr shopVatBox(const QString& taxNo) const;
    doc::BlockPtr contactsBlock(const QStringList& contacts) const;

    // The "Dual" tender split: e-payment then cash, 70 % wide against the right edge.
    doc::BlockPtr tenderSplit(const QString& currency, double ePayment, double cash) const;
    // The QR symbol, 42 % of the page wide with 15 pt around it, centred.
    doc::BlockPtr qrCode(const QString& qrText) const;

    struct TableLine {
        QString total, price, qty, item;
    };
    // The size names and figures start from; the table may print smaller so that they fit.
    struct LineTableLayout {
        double size = 17;
    };
    // Total, Price, Qty, Item from the left; figure columns take their widest figure, the item
    // column the rest.
    std::shared_ptr<doc::TableBlock> lineTable(const QVector<TableLine>& lines) const {
        return lineTable(lines, LineTableLayout());
    }
    std::shared_ptr<doc::TableBlock> lineTable(const QVector<TableLine>& lines, const LineTableLayout& layout) const;

private:
    struct LineTableSizing {
        double size;                 // of the names
        QVector<double> figureSizes;  // of the three figure columns
        QVector<double> widths;      // Total, Price, Qty, Item
    };
    LineTableSizing sizeLineTable(const QVector<QStringList>& figures, const QStringList& items,
                                  const QVector<double>& headerLeast, double size, double width) const;
    doc::DocFont _font;
};

}  // namespace korvi
