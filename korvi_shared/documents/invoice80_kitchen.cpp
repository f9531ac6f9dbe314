/*
 * Builds the kitchen ticket of an order as PDF bytes: a title, the order type in a frame, the
 * order's details, then each line with its quantity and add-ons. Single-language texts follow the
 * interface language, while the detail rows carry both languages. quarterRow gives the column
 * heads, the lines and the add-ons the same two columns, which keeps them aligned down the page.
 * createKitchenOrder runs the build first and then writes the result under a newly generated name.
 */
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"

namespace korvi {
using namespace doc;

namespace {

QString k(const char* key) { return QString::fromLatin1(key); }

BlockPtr heavyRule() { return rule(5, 1, Qt::black, Invoice80Kit::share(0.95)); }

// The left quarter and the right three quarters of a 95 % row.
BlockPtr quarterRow(BlockPtr left, BlockPtr right) {
    // Both cells stay at the top, so a quantity stands beside the first line of a name that wraps.
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 0, VAlign::Top);
    // A null left cell becomes an empty spacer, so that the right cell still starts at the
    // quarter. The row is about 183.4 pt wide, which splits into 45.9 and 137.6.
    row->flex(left ? left : spacer(0), 1).flex(right, 3);
    BoxStyle s;
    s.width = Invoice80Kit::share(0.95);
    return box(row, s);
}

}  // namespace

// Looks for a word anywhere in the type, ignoring case, and the first match wins: "Dine-In" prints
// as dine-in and "Takeaway" as a parcel. A type that matches nothing is printed as it came.
QString Invoice80::kitchenOrderTypeLabel(const QString& orderType) {
    const QString lower = orderType.toLower();
    if (lower.contains(QLatin1String("dine"))) return Invoice80Kit::valueText(k("dineIn"));
    if (lower.contains(QLatin1String("parcel")) || lower.contains(QLatin1String("takeaway")))
        return Invoice80Kit::valueText(k("parcel"));
    if (lower.contains(QLatin1String("delivery"))) return Invoice80Kit::valueText(k("delivery"));
    return orderType;
}

QByteArray Invoice80::buildKitchenOrderPdf(const std::optional<QString>& customerName, const DocShop& device,
                                           const AddOnNames& addNames, const QByteArray& font,
                                           const KitchenLines& lines, std::optional<int> orderNo,
                                           const QString& orderType, const std::optional<QString>& tableName) {
    const Invoice80Kit kit(font);
    // The cook reads the ticket in the interface's language and direction.
    const Qt::LayoutDirection dir = Invoice80Kit::interfaceArabic() ? Qt::RightToLeft : Qt::LeftToRight;
    RollDocument page = kit.page();
    page.add(kit.text(Invoice80Kit::valueText(k("kitchenOrder")), 20), HAlign::Stretch);
    page.add(kit.text(device.shopName, 20), HAlign::Stretch);

    BoxStyle typeBox;
    typeBox.margin = QMarginsF(0, 5, 0, 0);
    typeBox.padding = QMarginsF(10, 5, 10, 5);
    typeBox.borderWidth = 2;
    typeBox.radius = 5;
    typeBox.childAlign = HAlign::Center;
    // An unmatched order type may be in any script, so its direction is taken from the text itself
    // and not from the interface.
    page.add(box(kit.text(kitchenOrderTypeLabel(orderType), 21, Qt::LayoutDirectionAuto), typeBox));
    page.add(spacer(10));

    auto info = std::make_shared<ColumnBlock>();
    // The test is whether a number was given, not its value, so order 0 still prints its row.
    if (orderNo) info->add(kit.infoRow(k("orderNo"), QString::number(*orderNo)), HAlign::Stretch);
    // The kitchen and the runner need to know where a dine-in order goes.
    if (tableName && !tableName->trimmed().isEmpty()) info->add(kit.infoRow(k("table"), *tableName), HAlign::Stretch);
    if (customerName) info->add(kit.infoRow(k("customer"), *customerName), HAlign::Stretch);
    BoxStyle infoBox;
    infoBox.width = Invoice80Kit::share(0.95);
    page.add(box(info, infoBox));
    page.add(spacer(10));
    page.add(heavyRule());
    page.add(spacer(5));
    // The headings go through the same quarterRow as the lines below, so they stand over their
    // columns.
    page.add(quarterRow(fit(kit.text(Invoice80Kit::valueText(k("qty")), 20, dir, HAlign::Left), HAlign::Left),
                        kit.text(Invoice80Kit::valueText(k("item")), 20)));
    page.add(rule(3, 0.5, Qt::black, Invoice80Kit::share(0.95)));

    BoxStyle lineBox;
    lineBox.margin = QMarginsF(0, 2, 0, 2);
    BoxStyle addOnBox;
    addOnBox.margin = QMarginsF(0, 0, 0, 2);
    BoxStyle indent;
    // Pushes an add-on 14 pt in from where the names begin, so that it reads as part of the dish
    // above it.
    indent.padding = QMarginsF(14, 0, 0, 0);
    // Lines print category by category, in the order they are given. The category itself is not
    // printed, so nothing on paper marks where one ends.
    for (const auto& [category, categoryLines] : lines) {
        Q_UNUSED(category);
        for (const DocSaleLine& line : categoryLines) {
            // Works on a copy, since the unit is appended for print only: a name "Milk" with the
            // unit "Box" prints as "Milk (Box)".
            QString name = line.name;
            if (!line.unitName.isEmpty()) name += QStringLiteral(" (") + line.unitName + QLatin1Char(')');
            // A weighed quantity stays on one line, shrunk to its cell: a cook must never read "235" for 1.235.
            page.add(box(quarterRow(fit(kit.text(decimalWithPoint(line.qty), 18, Qt::LeftToRight, HAlign::Left), HAlign::Left),
                                    kit.text(name, 18, dir, HAlign::Left)),
                         lineBox));
            for (const QString& addOn : resolveExtras(line.extras, addNames)) {
                // The quantity cell is left empty, so an add-on cannot be taken for a line with a
                // count of its own.
                page.add(box(quarterRow(nullptr, box(kit.text(QStringLiteral("+ ") + addOn, 18, dir, HAlign::Left),
                                                     indent)),
                             addOnBox));
            }
        }
    }
    page.add(spacer(10));
    page.add(heavyRule());
    page.add(spacer(5));
    page.add(kit.text(Invoice80Kit::valueText(k("thankYou")), 20), HAlign::Stretch);
    page.add(spacer(20));
    return page.render();
}

QString Invoice80::createKitchenOrder(const std::optional<QString>& customerName, const DocShop& device,
                                      const AddOnNames& addNames, const QByteArray& font, const KitchenLines& lines,
                                      std::optional<int> orderNo, const QString& orderType,
                                      const std::optional<QString>& tableName) {
    // The ticket is built before a name is generated, so an unreadable font throws before anything
    // is written.
    const QByteArray pdf = buildKitchenOrderPdf(customerName, device, addNames, font, lines, orderNo, orderType, tableName);
    // Each ticket gets a generated id as its file name, so one order's ticket does not take the
    // name of another's.
    return writeDocumentFile(BsonId::generate() + QStringLiteral(".pdf"), pdf);
}

}  // namespace korvi
