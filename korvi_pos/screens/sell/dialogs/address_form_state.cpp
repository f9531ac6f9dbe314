/*
 * Filters and checks a buyer address that it holds by reference, so typing changes the caller's
 * object directly, even if save later fails.
 */
#include "korvi_pos/screens/sell/dialogs/address_form_state.h"

namespace korvi {

void AddressFormState::typeBuildingNo(const QString& typed) { _address.buildingNo = AddressUtils::digitsOnly(typed, 4); }
void AddressFormState::typePostalCode(const QString& typed) { _address.postalCode = AddressUtils::digitsOnly(typed, 5); }

bool AddressFormState::Errors::ok() const {
    return buildingNo.isEmpty() && streetName.isEmpty() && district.isEmpty() && city.isEmpty() && postalCode.isEmpty();
}

AddressFormState::Errors AddressFormState::validate() const {
    // The values fill Errors by position, so their order must match its fields; a swap would still
    // compile.
    return {AddressUtils::digitsError(_address.buildingNo, 4, "shouldBe4Digits"), AddressUtils::requiredError(_address.streetName),
            AddressUtils::requiredError(_address.district), AddressUtils::requiredError(_address.city),
            AddressUtils::digitsError(_address.postalCode, 5, "shouldBe5Digits")};
}

// Errors are written on success too, which clears earlier messages; null skips them.
bool AddressFormState::save(Errors* errors) const {
    const Errors found = validate();
    if (errors) *errors = found;
    return found.ok();
}

}  // namespace korvi
