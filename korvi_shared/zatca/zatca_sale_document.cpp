#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"

#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_amounts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace korvi {

const QString ZatcaSaleDocument::kFirstInvoiceHash =
    QStringLiteral("NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0NjcyOWQ3M2EyN2ZiNTdlOQ==");

namespace {

QString orEmpty(const std::optional<QString>& s) { return s.value_or(QString()); }

QString dateText(const DateTime& t) {
    return QString::asprintf("%04d-%02d-%02d", t.year(), t.month(), t.day());
}

QString timeText(const DateTime& t) { return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

// The stored address text: building number, street, district, city and postal code joined by ", ".
Address splitAddress(const QString& text) {
    const QStringList parts = text.split(QStringLiteral(", "));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    Address a;
    a.building = part(0);
    a.street = part(1);
    a.citySubdivision = part(2);
    a.city = part(3);
    a.postalZone = part(4);
    a.countryCode = QStringLiteral("SA");
    return a;
}

// An amount already on the cent, in whole cents (the conversion only drops the binary noise).
qint64 cents(double onTheCent) { return std::llround(onTheCent * 100); }

// Each exact amount on the cent, adding up to `target` (on the cent): the plain rounding, then the
// missing or extra cents one by one to the eligible amounts that rounding moved furthest the other way.
std::vector<double> roundToSum(const std::vector<double>& exact, const std::vector<bool>& eligible, double target) {
    std::vector<qint64> rounded(exact.size());
    std::vector<double> shift(exact.size());  // exact less rounded, in cents
    qint64 missing = cents(target);
    for (size_t i = 0; i < exact.size(); ++i) {
        const double r = zatcaRound2(exact[i]);
        rounded[i] = cents(r);
        shift[i] = (exact[i] - r) * 100;
        missing -= rounded[i];
    }
    const auto eligibleCount = qint64(std::count(eligible.begin(), eligible.end(), true));
    // A sale whose stored totals are far from its lines spreads the gap evenly first.
    const qint64 each = eligibleCount > 0 ? missing / eligibleCount : 0;
    for (size_t i = 0; i < exact.size() && each != 0; ++i)
        if (eligible[i]) {
            rounded[i] += each;
            shift[i] -= double(each);
            missing -= each;
        }
    while (missing != 0 && eligibleCount > 0) {
        const int step = missing > 0 ? 1 : -1;
        std::optional<size_t> pick;
        for (size_t i = 0; i < exact.size(); ++i)
            if (eligible[i] && (!pick || step * shift[i] > step * shift[*pick])) pick = i;
        rounded[*pick] += step;
        shift[*pick] -= step;
        missing -= step;
    }
    std::vector<double> out(exact.size());
    for (size_t i = 0; i < exact.size(); ++i) out[i] = double(rounded[i]) / 100;
    return out;
}

}  // namespace

std::vector<InvoiceAllowanceCharge> ZatcaSaleDocument::documentCharges(const Sell& sale, bool absolute) {
    std::vector<InvoiceAllowanceCharge> out;
    std::vector<SellItem> items = sale.items;
    if (absolute)
        for (SellItem& line : items) {
            line.qty = std::fabs(line.qty);
            line.discount = std::fabs(line.discount);
        }
    const std::vector<GoodsRate> goods = goodsByRate(items);
    for (const auto& f : sale.fees) {
        // The amount as written, so that the document's totals agree with its fees to the cent.
        const qint64 amount = money::toCents(absolute ? std::fabs(f.amount) : f.amount);
        if (amount == 0) continue;
        const qint64 tax = money::toCents(absolute ? std::fabs(f.tax) : f.tax);
        if (!f.isDiscount) {
            // A fee carries nothing more specific than "mutually defined".
            out.push_back({true, f.name, money::fromCents(amount), chargeFeeRate(f, goods), QStringLiteral("ZZZ"),
                           money::fromCents(tax)});
            continue;
        }
        // A discount (allowance 95) lowers the goods it discounts: one allowance per rate of theirs.
        for (const FeeRatePart& part : storedDiscountFeeParts(amount, tax, goods))
            out.push_back({false, f.name, money::fromCents(part.net), part.percent, QStringLiteral("95"),
                           money::fromCents(part.tax)});
    }
    return out;
}

QString ZatcaSaleDocument::quantityText(double qty) {
    // As sold, at least two decimals: a weighed 1.235 kg stays 1.235 so that quantity x price is the line net.
    std::string text = zatcaFixed(qty, 6);
    const size_t point = text.find('.');
    while (text.size() > point + 3 && text.back() == '0') text.pop_back();
    return QString::fromStdString(text);
}

std::vector<InvoiceLine> ZatcaSaleDocument::documentLines(const Sell& sale, bool absolute,
                                                          std::vector<InvoiceAllowanceCharge>& charges) {
    std::vector<InvoiceLine> lines;
    lines.reserve(sale.items.size());
    std::vector<double> nets;
    std::vector<double> vats;
    std::vector<bool> any(sale.items.size(), true);
    std::vector<bool> taxed;
    std::vector<SellItem> units = sale.items;
    if (absolute)
        for (SellItem& unit : units) {
            unit.qty = std::fabs(unit.qty);
            unit.discount = std::fabs(unit.discount);
        }
    const SaleCents saleLines = saleCents(units, {});
    for (size_t i = 0; i < units.size(); ++i) {
        const SellItem& unit = units[i];
        InvoiceLine l;
        l.id = QString::number(i + 1);
        l.quantity = quantityText(unit.qty);
        l.itemName = unit.name;
        l.taxPercent = unit.taxPerc();
        l.unitPrice = unit.price;
        l.discount = unit.discount;
        // The line's own cents, as the sale was fixed; the spreading below only has work to do
        // for a sale stored before its money was kept in cents.
        const LineCents& cents = saleLines.lines[i];
        nets.push_back(money::fromCents(cents.net));
        vats.push_back(money::fromCents(cents.tax));
        // A zero-rated line carries no VAT, not even a rounding cent.
        taxed.push_back(l.taxPercent != 0);
        lines.push_back(std::move(l));
    }
    // The fees' VAT takes part in the cent-spreading beside the taxed lines: with every line
    // zero-rated, the fees are the only place a missing VAT cent can go.
    double feesNet = 0;
    for (const InvoiceAllowanceCharge& charge : charges) {
        const double sign = charge.chargeIndicator ? 1 : -1;
        vats.push_back(sign * charge.taxAmount.value_or(0));
        taxed.push_back(charge.taxPercent != 0);
        feesNet += sign * charge.amount;
    }
    const double total = zatcaRound2(absolute ? std::fabs(sale.total) : sale.total);
    const double vat = zatcaRound2(absolute ? std::fabs(sale.tax) : sale.tax);
    const std::vector<double> allVats = roundToSum(vats, taxed, vat);
    const std::vector<double> lineNets = roundToSum(nets, any, zatcaRound2(total - vat - feesNet));
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].lineExtensionAmount = lineNets[i];
        lines[i].taxAmount = allVats[i];
    }
    for (size_t c = 0; c < charges.size() && lines.size() + c < allVats.size(); ++c) {
        const double sign = charges[c].chargeIndicator ? 1 : -1;
        charges[c].taxAmount = sign * allVats[lines.size() + c];
    }
    return lines;
}

std::optional<QString> ZatcaSaleDocument::sellerName(const Device& device) {
    if (device.zatcaTradeName) return device.zatcaTradeName;
    // The row keeps a missing shop name as the empty text.
    if (!device.shopName.isEmpty()) return device.shopName;
    return std::nullopt;
}

QString ZatcaSaleDocument::sellerVatNumber(const Device& device) {
    return device.zatcaTaxNo ? *device.zatcaTaxNo : orEmpty(device.taxNo);
}

Supplier ZatcaSaleDocument::reportSupplier(const Device& device) {
    Supplier s;
    s.companyID = sellerVatNumber(device);
    s.companyCRN = orEmpty(device.zatcaCrn);
    s.registrationName = orEmpty(sellerName(device));
    s.location.street = orEmpty(device.zatcaStreet);
    s.location.building = orEmpty(device.zatcaBuilding);
    s.location.citySubdivision = orEmpty(device.zatcaDistrict);
    s.location.city = orEmpty(device.zatcaCity);
    s.location.postalZone = orEmpty(device.zatcaPostalCode);
    // The additional number of the national address; the building number where none is known.
    s.location.plotIdentification = device.zatcaAdditionalNo && !device.zatcaAdditionalNo->isEmpty()
                                        ? *device.zatcaAdditionalNo
                                        : s.location.building;
    s.location.countryCode = QStringLiteral("SA");
    return s;
}

bool ZatcaSaleDocument::isNote(const QString& saleType) {
    return saleType == QLatin1String("Return") || saleType == QLatin1String("CreditNote") ||
           saleType == QLatin1String("DebitNote");
}

QString ZatcaSaleDocument::noteReason(const Sell& note) {
    // A note's lines carry the text it was made with.
    for (const SellItem& line : note.items)
        for (const QString& text : line.extras)
            if (!text.trimmed().isEmpty()) return text.trimmed();
    return note.type == QLatin1String("DebitNote") ? QStringLiteral("Additional charges")
                                                   : QStringLiteral("Customer requested cancellation");
}

bool ZatcaSaleDocument::isStandard(const Sell& sale, const ZatcaCorrectedInvoice& corrected) {
    if (isNote(sale.type) && corrected.standard) return *corrected.standard;
    return sale.customerTaxNo && !sale.customerTaxNo->isEmpty();
}

std::shared_ptr<BaseInvoice> ZatcaSaleDocument::reportInvoice(const Sell& sale, const Device& device,
                                                              const std::optional<QString>& correctedInvoiceNo,
                                                              const QString& customerAddress, const QString& uuid,
                                                              qint64 invoiceCounter, const ZatcaCorrectedInvoice& corrected) {
    const bool note = isNote(sale.type);
    auto charges = documentCharges(sale, note);
    std::vector<InvoiceLine> lines = documentLines(sale, note, charges);

    const bool standard = isStandard(sale, corrected);
    Customer buyer;
    buyer.companyID = orEmpty(sale.customerTaxNo);
    buyer.registrationName = orEmpty(sale.customerName);
    buyer.address = splitAddress(customerAddress);

    InvoiceHeader h;
    h.invoiceNumber = sale.invoiceNo;
    h.uuid = uuid;
    h.issueDate = dateText(sale.createdAt);
    h.issueTime = timeText(sale.createdAt);
    h.invoiceCounter = invoiceCounter;
    h.previousInvoiceHash = device.zatcaPih ? *device.zatcaPih : kFirstInvoiceHash;
    h.taxAmount = note ? std::fabs(sale.tax) : sale.tax;
    h.totalAmount = note ? std::fabs(sale.total) : sale.total;

    if (note) {
        const bool credit = sale.type != QLatin1String("DebitNote");
        InvoiceCancellation c{noteReason(sale), correctedInvoiceNo.value_or(sale.invoiceNo), ZATCAPaymentMethods::cash};
        // The refund or the charge moves as the sale's money did.
        if (corrected.tender == QLatin1String("E-Payment")) {
            c.paymentMethod = ZATCAPaymentMethods::bankCard;
        } else if (corrected.tender == QLatin1String("Delayed")) {
            c.paymentMethod = ZATCAPaymentMethods::credit;
        } else if (corrected.tender == QLatin1String("Dual")) {
            c.alsoPaidBy = ZATCAPaymentMethods::bankCard;
        }
        if (credit && standard)
            return std::make_shared<StandardCreditNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        if (credit)
            return std::make_shared<SimplifiedCreditNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        if (standard)
            return std::make_shared<StandardDebitNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        return std::make_shared<SimplifiedDebitNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
    }
    if (standard)
        return std::make_shared<StandardInvoice>(h, buyer, std::move(lines), std::move(charges), h.issueDate);
    return std::make_shared<SimplifiedInvoice>(h, std::move(lines), std::move(charges), h.issueDate);
}

}  // namespace korvi
