/*
 * Maps the invoice enumerations to their codes and names, builds the invoice kinds and writes them
 * as JSON. Each constructor passes the header, lines and charges down to BaseInvoice, and the
 * classes between add the delivery date or the cancellation. toJson works the same way: the
 * override takes the base object and adds its own key. Nothing here checks or recalculates the
 * values, so amounts and texts come out as the caller gave them.
 */
#include "korvi_shared/zatca/zatca_models.h"

namespace korvi {

QString transactionCode(InvoiceRelationType relation) {
    return relation == InvoiceRelationType::standard ? QStringLiteral("0100000") : QStringLiteral("0200000");
}

// Simplified and standard kinds share a code, so the code alone does not tell them apart;
// transactionCode of relationType does. A simplifiedCreditNote gives "381" with "0200000", a
// standardCreditNote "381" with "0100000".
QString typeCode(InvoiceType type) {
    switch (type) {
        case InvoiceType::simplifiedInvoice:
        case InvoiceType::standardInvoice: return QStringLiteral("388");
        case InvoiceType::simplifiedCreditNote:
        case InvoiceType::standardCreditNote: return QStringLiteral("381");
        case InvoiceType::simplifiedDebitNote:
        case InvoiceType::standardDebitNote: return QStringLiteral("383");
    }
    // Reached only by a value outside the enumeration. As the switch has no default, compilers
    // that check for it can warn when a new kind is not handled.
    return {};
}

InvoiceRelationType relationType(InvoiceType type) {
    switch (type) {
        case InvoiceType::standardInvoice:
        case InvoiceType::standardCreditNote:
        case InvoiceType::standardDebitNote: return InvoiceRelationType::standard;
        // Unlike typeCode, this has a default: a kind added to the enumeration counts as
        // simplified until it is listed above.
        default: return InvoiceRelationType::simplified;
    }
}

QString paymentMeansCode(ZATCAPaymentMethods method) {
    switch (method) {
        case ZATCAPaymentMethods::cash: return QStringLiteral("10");
        case ZATCAPaymentMethods::bankCard: return QStringLiteral("48");
        case ZATCAPaymentMethods::credit: return QStringLiteral("30");
    }
    // A value outside the enumeration falls back to the cash code rather than to an empty text.
    return QStringLiteral("10");
}

// The names are written out by hand, so renaming an enumerator does not change them.
// BaseInvoice::toJson stores this text under "invoiceType", and changing a literal changes that
// output.
QString toText(InvoiceType type) {
    switch (type) {
        case InvoiceType::simplifiedInvoice: return QStringLiteral("InvoiceType.simplifiedInvoice");
        case InvoiceType::standardInvoice: return QStringLiteral("InvoiceType.standardInvoice");
        case InvoiceType::simplifiedCreditNote: return QStringLiteral("InvoiceType.simplifiedCreditNote");
        case InvoiceType::standardCreditNote: return QStringLiteral("InvoiceType.standardCreditNote");
        case InvoiceType::simplifiedDebitNote: return QStringLiteral("InvoiceType.simplifiedDebitNote");
        case InvoiceType::standardDebitNote: return QStringLiteral("InvoiceType.standardDebitNote");
    }
    return {};
}

QString toText(InvoiceRelationType relation) {
    return relation == InvoiceRelationType::standard ? QStringLiteral("InvoiceRelationType.standard")
                                                     : QStringLiteral("InvoiceRelationType.simplified");
}

QString toText(ZATCAPaymentMethods method) {
    switch (method) {
        case ZATCAPaymentMethods::cash: return QStringLiteral("ZATCAPaymentMethods.cash");
        case ZATCAPaymentMethods::bankCard: return QStringLiteral("ZATCAPaymentMethods.bankCard");
        case ZATCAPaymentMethods::credit: return QStringLiteral("ZATCAPaymentMethods.credit");
    }
    return {};
}

// Not virtual, and Location does not redefine it, so a seller's plotIdentification is left out
// when a Location is written through it.
Json Address::toMap() const {
    return Json{{"street", street.toStdString()},         {"building", building.toStdString()},
                {"citySubdivision", citySubdivision.toStdString()}, {"city", city.toStdString()},
                {"postalZone", postalZone.toStdString()}, {"countryCode", countryCode.toStdString()}};
}

Json Customer::toMap() const {
    return Json{{"companyID", companyID.toStdString()},
                {"registrationName", registrationName.toStdString()},
                {"address", address.toMap()}};
}

// The quantity stays a text because it arrives formatted, while amounts and the rate go out as
// numbers. The optional taxAmount is not written, so the map shows the rate but not the VAT
// charged.
Json InvoiceLine::toMap() const {
    return Json{{"id", id.toStdString()},
                {"quantity", quantity.toStdString()},
                {"unitCode", unitCode.toStdString()},
                {"lineExtensionAmount", lineExtensionAmount},
                {"itemName", itemName.toStdString()},
                {"taxPercent", taxPercent},
                {"unitPrice", unitPrice},
                {"discount", discount}};
}

// As with the lines, the optional taxAmount stays out of the map. The amount carries no sign of
// its own meaning: chargeIndicator tells a fee from a discount.
Json InvoiceAllowanceCharge::toMap() const {
    return Json{{"chargeIndicator", chargeIndicator},
                {"reason", reason.toStdString()},
                {"reasonCode", reasonCode.toStdString()},
                {"amount", amount},
                {"taxPercent", taxPercent}};
}

Json InvoiceCancellation::toMap() const {
    // The payment method travels as its position in the enumeration.
    return Json{{"reason", reason.toStdString()},
                {"canceled_serial_invoice_number", canceledSerialInvoiceNumber.toStdString()},
                {"payment_method", static_cast<int>(paymentMethod)}};
}

// Currency codes and profileID are not taken from the header and keep their defaults from the
// class. The header is copied, while buyer, lines and charges are moved out of the by-value
// parameters.
BaseInvoice::BaseInvoice(InvoiceType type, const InvoiceHeader& header, std::optional<Customer> buyer,
                         std::vector<InvoiceLine> lines, std::vector<InvoiceAllowanceCharge> charges)
    : invoiceType(type),
      invoiceNumber(header.invoiceNumber),
      uuid(header.uuid),
      issueDate(header.issueDate),
      issueTime(header.issueTime),
      customer(std::move(buyer)),
      invoiceLines(std::move(lines)),
      taxAmount(header.taxAmount),
      totalAmount(header.totalAmount),
      previousInvoiceHash(header.previousInvoiceHash),
      invoiceCounter(header.invoiceCounter),
      allowanceCharges(std::move(charges)) {}

Json BaseInvoice::toJson() const {
    // Started as an explicit array, so an invoice without lines or charges still gives an array,
    // just an empty one.
    Json lines = Json::array();
    for (const auto& l : invoiceLines) lines.push_back(l.toMap());
    Json charges = Json::array();
    for (const auto& c : allowanceCharges) charges.push_back(c.toMap());
    // The "customer" key is present in either case, with null when there is no buyer. profileID is
    // not part of the output.
    return Json{{"invoiceNumber", invoiceNumber.toStdString()},
                {"uuid", uuid.toStdString()},
                {"issueDate", issueDate.toStdString()},
                {"issueTime", issueTime.toStdString()},
                {"currencyCode", currencyCode.toStdString()},
                {"taxCurrencyCode", taxCurrencyCode.toStdString()},
                {"customer", customer ? customer->toMap() : Json(nullptr)},
                {"invoiceLines", lines},
                {"taxAmount", taxAmount},
                {"totalAmount", totalAmount},
                {"previousInvoiceHash", previousInvoiceHash.toStdString()},
                {"invoiceType", toText(invoiceType).toStdString()},
                {"invoiceCounter", invoiceCounter},
                {"allowanceCharges", charges}};
}

Invoice::Invoice(InvoiceType type, const InvoiceHeader& header, std::optional<Customer> buyer,
                 std::vector<InvoiceLine> lines, std::vector<InvoiceAllowanceCharge> charges, QString deliveryDate)
    : BaseInvoice(type, header, std::move(buyer), std::move(lines), std::move(charges)),
      actualDeliveryDate(std::move(deliveryDate)) {}

Json Invoice::toJson() const {
    // The qualified call runs the base version; a plain toJson() here would call this override
    // again without end.
    Json j = BaseInvoice::toJson();
    j["actualDeliveryDate"] = actualDeliveryDate.toStdString();
    return j;
}

// The buyer is a plain Customer, not an optional, so a note starts out with one and its "customer"
// is an object, even if the fields in it are empty.
DBInvoice::DBInvoice(InvoiceType type, const InvoiceHeader& header, Customer buyer, std::vector<InvoiceLine> lines,
                     std::vector<InvoiceAllowanceCharge> charges, InvoiceCancellation cancel)
    : BaseInvoice(type, header, std::move(buyer), std::move(lines), std::move(charges)),
      cancellation(std::move(cancel)) {}

Json DBInvoice::toJson() const {
    Json j = BaseInvoice::toJson();
    j["cancellation"] = cancellation.toMap();
    return j;
}

// No buyer can be passed: std::nullopt leaves `customer` empty, which toJson writes as null.
SimplifiedInvoice::SimplifiedInvoice(const InvoiceHeader& header, std::vector<InvoiceLine> lines,
                                     std::vector<InvoiceAllowanceCharge> charges, QString actualDeliveryDate)
    : Invoice(InvoiceType::simplifiedInvoice, header, std::nullopt, std::move(lines), std::move(charges),
              std::move(actualDeliveryDate)) {}

// The signature demands a buyer, but its content is not checked, so an empty companyID passes
// through unchanged.
StandardInvoice::StandardInvoice(const InvoiceHeader& header, Customer buyer, std::vector<InvoiceLine> lines,
                                 std::vector<InvoiceAllowanceCharge> charges, QString actualDeliveryDate)
    : Invoice(InvoiceType::standardInvoice, header, std::move(buyer), std::move(lines), std::move(charges),
              std::move(actualDeliveryDate)) {}

}  // namespace korvi
