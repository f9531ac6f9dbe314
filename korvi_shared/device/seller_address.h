#pragma once
// The shop's national address on its e-invoices, part by part, and the checks its fields pass
// (those of a buyer's address, with the additional number and the commercial registration).
// Earlier versions kept it as one typed text spread over the parts; it is split once where it can be.
#include <QString>
#include <optional>

namespace korvi {

struct Device;

struct SellerAddress {
    QString building;      // 4 digits
    QString street;
    QString district;
    QString city;
    QString postalCode;    // 5 digits
    QString additionalNo;  // 4 digits, or empty
    QString crn;           // 10 digits

    static SellerAddress of(const Device& device);
    // Writes the parts into the device's e-invoice columns (empty ones as absent).
    void applyTo(Device& device) const;

    // The `S` key of each field's message; empty when the field passes.
    struct Errors {
        QString building, street, district, city, postalCode, additionalNo, crn;
        bool ok() const;
    };
    Errors validate() const;
    bool complete() const { return validate().ok(); }

    // A text typed as one ("1234 شارع الملك فهد، حي العليا، الرياض 12211", with Arabic or ASCII
    // commas, the building number before the street or on its own, the postal code after the city
    // or on its own, a trailing country dropped); nothing when its parts cannot all be told apart.
    static std::optional<SellerAddress> splitTyped(const QString& text);
    // The device's parts when they hold one typed text rather than its parts, split; nothing when
    // they are in their fields already or cannot be split.
    static std::optional<SellerAddress> splitStored(const Device& device);
};

}  // namespace korvi
