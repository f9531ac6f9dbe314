/*
 * Moves a shop's address between the device's optional columns and plain trimmed strings, checks
 * each part, and takes apart an address typed as one text. Splitting works from the ends inward:
 * country, postal code, building number, then street, which must leave exactly a district and a
 * city. A stored address that was spread over the wrong columns is first joined back into one text
 * and then goes through the same split.
 */
#include "korvi_shared/device/seller_address.h"

#include "korvi_shared/device/device.h"
#include "korvi_shared/utils/address.h"

#include <QRegularExpression>
#include <QStringList>

namespace korvi {
namespace {

// Absent and blank both read as empty, and orAbsent turns blank back into absent, so a trip
// through SellerAddress also trims the columns.
QString orEmpty(const std::optional<QString>& s) { return s.value_or(QString()).trimmed(); }
std::optional<QString> orAbsent(const QString& s) {
    return s.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(s.trimmed());
}

// Exactly `length` digits.
bool digits(const QString& text, int length) { return AddressUtils::digitsError(text, length, "wrong").isEmpty(); }

bool isCountry(const QString& token) {
    static const QStringList names{QStringLiteral("sa"), QStringLiteral("ksa"), QStringLiteral("saudi arabia"),
                                   QStringLiteral("السعودية"), QStringLiteral("المملكة العربية السعودية")};
    return names.contains(token.toLower());
}

}  // namespace

SellerAddress SellerAddress::of(const Device& d) {
    // The values are matched to the struct's members by position, so this order must follow the
    // declaration; the same holds for Errors in validate().
    return {orEmpty(d.zatcaBuilding), orEmpty(d.zatcaStreet),     orEmpty(d.zatcaDistrict), orEmpty(d.zatcaCity),
            orEmpty(d.zatcaPostalCode), orEmpty(d.zatcaAdditionalNo), orEmpty(d.zatcaCrn)};
}

void SellerAddress::applyTo(Device& d) const {
    d.zatcaBuilding = orAbsent(building);
    d.zatcaStreet = orAbsent(street);
    d.zatcaDistrict = orAbsent(district);
    d.zatcaCity = orAbsent(city);
    d.zatcaPostalCode = orAbsent(postalCode);
    d.zatcaAdditionalNo = orAbsent(additionalNo);
    d.zatcaCrn = orAbsent(crn);
}

bool SellerAddress::Errors::ok() const {
    return building.isEmpty() && street.isEmpty() && district.isEmpty() && city.isEmpty() && postalCode.isEmpty() &&
           additionalNo.isEmpty() && crn.isEmpty();
}

SellerAddress::Errors SellerAddress::validate() const {
    // Only the additional number may be left blank; once typed, it has to be 4 digits like the
    // building number.
    return {AddressUtils::digitsError(building, 4, "shouldBe4Digits"),
            AddressUtils::requiredError(street),
            AddressUtils::requiredError(district),
            AddressUtils::requiredError(city),
            AddressUtils::digitsError(postalCode, 5, "shouldBe5Digits"),
            additionalNo.trimmed().isEmpty() ? QString() : AddressUtils::digitsError(additionalNo, 4, "shouldBe4Digits"),
            AddressUtils::digitsError(crn, 10, "shouldBe10Digits")};
}

// "1234 King Road, Olaya, Riyadh 12211, KSA" gives four tokens: KSA is dropped, 12211 comes off
// the last one and 1234 off the first, King Road becomes the street, and Olaya and Riyadh remain.
std::optional<SellerAddress> SellerAddress::splitTyped(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,\u060C\n]"));
    // The whitespace right after the fourth digit is required, so "12345 Road" is not read as
    // building 1234.
    static const QRegularExpression leadingBuilding(QStringLiteral("^([0-9]{4})\\s+(.+)$"));
    static const QRegularExpression trailingPostal(QStringLiteral("^(.+?)\\s+([0-9]{5})$"));
    QStringList tokens;
    for (const QString& t : text.split(separators))
        if (!t.simplified().isEmpty()) tokens << t.simplified();
    if (!tokens.isEmpty() && isCountry(tokens.last())) tokens.removeLast();
    if (tokens.isEmpty()) return std::nullopt;

    SellerAddress a;
    if (digits(tokens.last(), 5)) {
        // This can empty the list, which is why the steps below test for that before calling
        // first().
        a.postalCode = tokens.takeLast();
    } else if (const auto m = trailingPostal.match(tokens.last()); m.hasMatch()) {
        a.postalCode = m.captured(2);
        // The token stays in the list without its postal code, because it still holds the city.
        tokens.last() = m.captured(1);
    }
    if (!tokens.isEmpty() && digits(tokens.first(), 4)) {
        a.building = tokens.takeFirst();
    } else if (!tokens.isEmpty()) {
        if (const auto m = leadingBuilding.match(tokens.first()); m.hasMatch()) {
            a.building = m.captured(1);
            // Setting the street here keeps the step below from taking the district in its place.
            a.street = m.captured(2);
            tokens.removeFirst();
        }
    }
    if (a.street.isEmpty() && !tokens.isEmpty()) a.street = tokens.takeFirst();
    // What is left is the district and the city, nothing more.
    if (tokens.size() != 2 || a.building.isEmpty() || a.postalCode.isEmpty()) return std::nullopt;
    a.district = tokens[0];
    a.city = tokens[1];
    return a;
}

std::optional<SellerAddress> SellerAddress::splitStored(const Device& d) {
    const SellerAddress stored = of(d);
    const bool inFields = digits(stored.building, 4) && digits(stored.postalCode, 5) && !stored.street.isEmpty() &&
                          !stored.district.isEmpty() && !stored.city.isEmpty();
    // Without a first part there is no typed text to rebuild.
    if (inFields || stored.building.isEmpty()) return std::nullopt;
    // An earlier version split the typed text on the ASCII comma into these five, in this order.
    QStringList typed;
    // With "1234 King Road", "Olaya" and "Riyadh 12211" in the first three columns, the joined
    // text is "1234 King Road,Olaya,Riyadh 12211", which splitTyped can split.
    for (const QString& part : {stored.building, stored.street, stored.district, stored.city, stored.postalCode})
        if (!part.isEmpty()) typed << part;
    auto split = splitTyped(typed.join(QLatin1Char(',')));
    if (!split) return std::nullopt;
    // These two were not part of the typed text, so they are carried over unchanged.
    split->additionalNo = stored.additionalNo;
    split->crn = stored.crn;
    return split;
}

}  // namespace korvi
