#pragma once
// The checks of the buyer-address dialog, run when the cashier saves.
#include "korvi_shared/utils/address.h"

#include <QString>

namespace korvi {

class AddressFormState {
public:
    explicit AddressFormState(AddressUtils& address) : _address(address) {}

    // Typing filters: digits only, at most 4 and 5 characters.
    void typeBuildingNo(const QString& typed);
    void typePostalCode(const QString& typed);

    // The `S` key of each field's message; empty when the field passes.
    struct Errors {
        QString buildingNo, streetName, district, city, postalCode;
        bool ok() const;
    };
    Errors validate() const;
    // True when the form passes: the caller's address holds the typed texts.
    bool save(Errors* errors = nullptr) const;
    AddressUtils& address() { return _address; }

private:
    AddressUtils& _address;
};

}  // namespace korvi
