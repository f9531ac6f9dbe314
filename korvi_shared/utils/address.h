#pragma once
// A customer's national address, kept as one text of six parts joined by ", ":
// building number, street, district, city, postal code, country.
#include <QString>
#include <optional>

namespace korvi {

class AddressUtils {
public:
    static constexpr const char* kSeparator = ", ";

    explicit AddressUtils(const std::optional<QString>& text = std::nullopt);

    // The six parts, editable in place by the address editor.
    QString buildingNo;
    QString streetName;
    QString district;
    QString city;
    QString postalCode;
    QString country;

    // The address text: every part trimmed, all six joined by the separator.
    QString address() const;
    // Complete enough for the e-invoice's buyer address.
    bool isZatcaValid() const;

    // The checks of an address form's fields, shared by the buyer's and the seller's: the `S`
    // key of the field's message, or empty when it passes.
    static QString requiredError(const QString& text);
    static QString digitsError(const QString& text, int length, const char* wrongKey);
    // A number field's typing filter: digits only, at most `most`.
    static QString digitsOnly(const QString& typed, int most);
};

}  // namespace korvi
