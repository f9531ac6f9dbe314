#include "korvi_pos/screens/sell/dialogs/address_form_state.h"

namespace korvi {

namespace {

QString digitsOnly(const QString& typed, int most) {
    QString kept;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && kept.size() < most) kept.append(c);
    return kept;
}

QString required(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("fieldRequired") : QString(); }

QString exactDigits(const QString& text, int length, const char* wrongKey) {
    if (text.trimmed().isEmpty()) return QStringLiteral("fieldRequired");
    return text.trimmed().size() == length ? QString() : QString::fromLatin1(wrongKey);
}

}  // namespace

void AddressFormState::typeBuildingNo(const QString& typed) { _address.buildingNo = digitsOnly(typed, 4); }
void AddressFormState::typePostalCode(const QString& typed) { _address.postalCode = digitsOnly(typed, 5); }

bool AddressFormState::Errors::ok() const {
    return buildingNo.isEmpty() && streetName.isEmpty() && district.isEmpty() && city.isEmpty() && postalCode.isEmpty();
}

AddressFormState::Errors AddressFormState::validate() const {
    return {exactDigits(_address.buildingNo, 4, "shouldBe4Digits"), required(_address.streetName),
            required(_address.district), required(_address.city), exactDigits(_address.postalCode, 5, "shouldBe5Digits")};
}

bool AddressFormState::save(Errors* errors) const {
    const Errors found = validate();
    if (errors) *errors = found;
    return found.ok();
}

}  // namespace korvi
