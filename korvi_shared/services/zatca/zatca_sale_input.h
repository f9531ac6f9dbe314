#pragma once
// What the e-invoice documents read of a stored sale and of the device row. The sale and device
// records fill these; the engine needs nothing else of them.
#include "korvi_shared/utils/date_time.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

struct ZatcaSaleLine {
    QString name;
    double qty = 0;       // negative on a stored return
    double price = 0;     // unit price without VAT
    double tax = 0;       // VAT of one unit on `price`, before the discount
    double discount = 0;  // per unit, without VAT

    // The line's VAT rate in percent, two decimals; 0 when the price is not above 0.
    double taxPerc() const;
};

struct ZatcaSaleFee {
    QString name;
    double amount = 0;  // without VAT; stored positive, negated when reversed by a return
    double tax = 0;     // VAT on the fee
    bool taxable = false;
    bool isDiscount = false;
};

struct ZatcaSale {
    QString invoiceNo;
    QString type;  // "Cash", "E-Payment", "Dual", "Delayed", "Return", "CreditNote", "DebitNote"
    DateTime createdAt;
    std::optional<QString> customerName;
    std::optional<QString> customerTaxNo;
    double tax = 0;
    double total = 0;
    std::vector<ZatcaSaleLine> items;
    std::vector<ZatcaSaleFee> fees;
};

struct ZatcaDevice {
    std::optional<QString> shopName;
    std::optional<QString> taxNo;
    double taxPerc = 0;
    std::optional<QString> zatcaPrivateKey;
    std::optional<QString> zatcaCertificate;
    std::optional<QString> zatcaSecurityToken;
    std::optional<QString> zatcaPih;
    std::optional<QString> zatcaTaxNo;
    std::optional<QString> zatcaTradeName;
    std::optional<QString> zatcaCrn;
    std::optional<QString> zatcaCity;
    std::optional<QString> zatcaDistrict;
    std::optional<QString> zatcaStreet;
    std::optional<QString> zatcaBuilding;
    std::optional<QString> zatcaPostalCode;

    // Both the certificate and the private key are present.
    bool holdsCredentials() const { return zatcaCertificate && zatcaPrivateKey; }
};

}  // namespace korvi
