#pragma once
// The in-memory e-invoice: header, lines, buyer, seller and, for notes, the corrected invoice.
// Plain values made for one report or one printed QR and then dropped.
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

enum class InvoiceRelationType { standard, simplified };
// The money a note moves: cash (code 10), a bank card (48) or the customer's account (30).
enum class ZATCAPaymentMethods { cash, bankCard, credit };
enum class InvoiceType {
    simplifiedInvoice,
    standardInvoice,
    simplifiedCreditNote,
    standardCreditNote,
    simplifiedDebitNote,
    standardDebitNote,
};

// The seven-character transaction code: "0100000" (standard, cleared) or "0200000" (simplified).
QString transactionCode(InvoiceRelationType relation);
// "388" invoice, "381" credit note, "383" debit note.
QString typeCode(InvoiceType type);
InvoiceRelationType relationType(InvoiceType type);
QString paymentMeansCode(ZATCAPaymentMethods method);
// "InvoiceType.simplifiedInvoice" and the like.
QString toText(InvoiceType type);
QString toText(InvoiceRelationType relation);
QString toText(ZATCAPaymentMethods method);

struct Address {
    QString city;
    QString citySubdivision;  // the district
    QString street;
    QString building;         // the building number
    QString postalZone;
    QString countryCode = QStringLiteral("SA");

    Json toMap() const;
};

// The seller's address.
struct Location : Address {
    QString plotIdentification;
};

struct Customer {
    QString companyID;         // the buyer's VAT number, empty when none
    QString registrationName;
    Address address;

    Json toMap() const;
};

struct Supplier {
    QString companyID;         // the seller's VAT number
    QString companyCRN;        // commercial registration number
    QString registrationName;
    Location location;
};

struct InvoiceLine {
    QString id;                       // position, "1" for the first line
    QString quantity;                 // already formatted by the builder
    QString unitCode = QStringLiteral("PCE");
    double lineExtensionAmount = 0;   // (unitPrice - discount) x quantity
    QString itemName;
    double taxPercent = 0;
    double unitPrice = 0;             // without VAT, before the discount
    double discount = 0;              // per unit, without VAT
    // The line's VAT as the sale charged it, on the cent; without it the VAT is the net at the rate.
    std::optional<double> taxAmount;

    Json toMap() const;
};

// A document-level charge (a fee) or allowance (a fee discount), net of VAT.
struct InvoiceAllowanceCharge {
    bool chargeIndicator = true;      // false for an allowance
    QString reason;
    double amount = 0;
    double taxPercent = 0;
    // The UNTDID reason code written beside the reason (5189 for allowances, 7161 for charges).
    QString reasonCode;
    // The VAT as the sale charged it, on the cent; without it the VAT is the amount at the rate.
    std::optional<double> taxAmount;

    Json toMap() const;
};

struct InvoiceCancellation {
    QString reason;
    QString canceledSerialInvoiceNumber;
    ZATCAPaymentMethods paymentMethod = ZATCAPaymentMethods::cash;
    // A second means when the money moved two ways (cash and card).
    std::optional<ZATCAPaymentMethods> alsoPaidBy;

    Json toMap() const;
};

// The header values every kind takes from its caller.
struct InvoiceHeader {
    QString invoiceNumber;
    QString uuid;
    QString issueDate;              // yyyy-MM-dd
    QString issueTime;              // HH:mm:ss
    qint64 invoiceCounter = 1;      // the device's running invoice counter (ICV)
    QString previousInvoiceHash;    // base64
    double taxAmount = 0;           // as the caller gives it: read by the QR, not by the XML totals
    double totalAmount = 0;
};

class BaseInvoice {
public:
    virtual ~BaseInvoice() = default;

    InvoiceType invoiceType;
    QString profileID = QStringLiteral("reporting:1.0");
    QString invoiceNumber;
    QString uuid;
    QString issueDate;
    QString issueTime;
    QString currencyCode = QStringLiteral("SAR");
    QString taxCurrencyCode = QStringLiteral("SAR");
    std::optional<Customer> customer;
    std::vector<InvoiceLine> invoiceLines;
    double taxAmount = 0;
    double totalAmount = 0;
    QString previousInvoiceHash;
    qint64 invoiceCounter = 1;
    std::vector<InvoiceAllowanceCharge> allowanceCharges;

    virtual Json toJson() const;

protected:
    BaseInvoice(InvoiceType type, const InvoiceHeader& header, std::optional<Customer> buyer,
                std::vector<InvoiceLine> lines, std::vector<InvoiceAllowanceCharge> charges);
};

// An invoice proper: carries its delivery date.
class Invoice : public BaseInvoice {
public:
    QString actualDeliveryDate;
    Json toJson() const override;

protected:
    Invoice(InvoiceType type, const InvoiceHeader& header, std::optional<Customer> buyer,
            std::vector<InvoiceLine> lines, std::vector<InvoiceAllowanceCharge> charges, QString deliveryDate);
};

// A credit or debit note: carries the reference to the corrected invoice.
class DBInvoice : public BaseInvoice {
public:
    InvoiceCancellation cancellation;
    Json toJson() const override;

protected:
    DBInvoice(InvoiceType type, const InvoiceHeader& header, Customer buyer, std::vector<InvoiceLine> lines,
              std::vector<InvoiceAllowanceCharge> charges, InvoiceCancellation cancel);
};

class SimplifiedInvoice : public Invoice {
public:
    SimplifiedInvoice(const InvoiceHeader& header, std::vector<InvoiceLine> lines,
                      std::vector<InvoiceAllowanceCharge> charges, QString actualDeliveryDate);
};

class StandardInvoice : public Invoice {
public:
    StandardInvoice(const InvoiceHeader& header, Customer buyer, std::vector<InvoiceLine> lines,
                    std::vector<InvoiceAllowanceCharge> charges, QString actualDeliveryDate);
};

// A credit or debit note of one of the four kinds; they differ only in their type.
template <InvoiceType Kind>
class NoteInvoice : public DBInvoice {
public:
    NoteInvoice(const InvoiceHeader& header, Customer buyer, std::vector<InvoiceLine> lines,
                std::vector<InvoiceAllowanceCharge> charges, InvoiceCancellation cancellation)
        : DBInvoice(Kind, header, std::move(buyer), std::move(lines), std::move(charges), std::move(cancellation)) {}
};

using SimplifiedCreditNoteInvoice = NoteInvoice<InvoiceType::simplifiedCreditNote>;
using StandardCreditNoteInvoice = NoteInvoice<InvoiceType::standardCreditNote>;
using SimplifiedDebitNoteInvoice = NoteInvoice<InvoiceType::simplifiedDebitNote>;
using StandardDebitNoteInvoice = NoteInvoice<InvoiceType::standardDebitNote>;

}  // namespace korvi
