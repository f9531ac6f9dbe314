// The unsigned UBL invoice and its totals.
#include "korvi_shared/zatca/xml_util.h"

#include "korvi_shared/zatca/zatca_amounts.h"
#include "korvi_shared/zatca/zatca_crypto.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace korvi {

namespace {

// Stands in as the buyer's registration name when there is no customer or the customer has no
// name.
const char* const kCashCustomerName = "عميل نقدي";

// S is the standard rate and Z the zero rate. The test is exact: a rate of any size other than 0
// counts as S.
std::string categoryOf(double percent) { return percent != 0 ? "S" : "Z"; }

// Finds or adds the VAT group of a rate. The key uses the percent as written, so two rates that
// print alike share one group. Groups stay in the order they first appear, which is the order of
// the subtotals in the XML. Use the returned reference before the next call, since adding a group
// may move the others.
ZatcaTaxGroup& groupFor(ZatcaDocTotals& totals, double percent) {
    const std::string category = categoryOf(percent);
    const std::string key = category + "|" + zatcaPercent(percent);
    for (auto& [k, g] : totals.groups)
        if (k == key) return g;
    totals.groups.emplace_back(key, ZatcaTaxGroup{category, percent, 0, 0});
    return totals.groups.back().second;
}

std::string sar(double amount) { return zatcaFixed2(amount); }

XmlElement& addAmount(XmlElement& parent, const char* name, double amount) {
    return parent.addText(name, sar(amount)).setAttribute("currencyID", "SAR");
}

// Takes a text that is already formatted, for values such as fourteen-decimal prices that
// addAmount would cut to two decimals.
XmlElement& addAmountText(XmlElement& parent, const char* name, std::string text) {
    return parent.addText(name, std::move(text)).setAttribute("currencyID", "SAR");
}

void addVatScheme(XmlElement& parent) { parent.add("cac:TaxScheme").addText("cbc:ID", "VAT"); }

// A tax category with the code-list attributes, as the totals and document charges write it.
void addTaxCategory(XmlElement& parent, const std::string& category, double percent) {
    XmlElement& cat = parent.add("cac:TaxCategory");
    cat.addText("cbc:ID", category).setAttribute("schemeAgencyID", "6").setAttribute("schemeID", "UN/ECE 5305");
    cat.addText("cbc:Percent", zatcaPercent(percent));
    cat.add("cac:TaxScheme")
        .addText("cbc:ID", "VAT")
        .setAttribute("schemeAgencyID", "6")
        .setAttribute("schemeID", "UN/ECE 5153");
}

// Writes each element even when its value is empty, unlike addCustomer for a simplified document.
// Here and in the functions below, a child's reference is used up before a sibling is added,
// because a growing child list may move its elements.
void addSupplier(XmlElement& root, const Supplier& s) {
    XmlElement& party = root.add("cac:AccountingSupplierParty").add("cac:Party");
    party.add("cac:PartyIdentification").addText("cbc:ID", s.companyCRN.toStdString()).setAttribute("schemeID", "CRN");
    XmlElement& address = party.add("cac:PostalAddress");
    const Location& l = s.location;
    address.addText("cbc:StreetName", l.street.toStdString());
    address.addText("cbc:BuildingNumber", l.building.toStdString());
    address.addText("cbc:PlotIdentification", l.plotIdentification.toStdString());
    address.addText("cbc:CitySubdivisionName", l.citySubdivision.toStdString());
    address.addText("cbc:CityName", l.city.toStdString());
    address.addText("cbc:PostalZone", l.postalZone.toStdString());
    address.add("cac:Country").addText("cbc:IdentificationCode", "SA");
    XmlElement& scheme = party.add("cac:PartyTaxScheme");
    scheme.addText("cbc:CompanyID", s.companyID.toStdString());
    addVatScheme(scheme);
    party.add("cac:PartyLegalEntity").addText("cbc:RegistrationName", s.registrationName.toStdString());
}

// A simplified document names only what is known of its buyer: an empty element would be a
// value of no length, which the rules refuse.
void addCustomer(XmlElement& root, const std::optional<Customer>& c, bool simplified) {
    // A missing customer is treated as one with an empty address, so the steps below need no
    // separate case.
    const Address a = c ? c->address : Address{};
    XmlElement& party = root.add("cac:AccountingCustomerParty").add("cac:Party");
    const std::pair<const char*, QString> parts[] = {{"cbc:StreetName", a.street},
                                                     {"cbc:BuildingNumber", a.building},
                                                     {"cbc:CitySubdivisionName", a.citySubdivision},
                                                     {"cbc:CityName", a.city},
                                                     {"cbc:PostalZone", a.postalZone}};
    // Checked up front so that a simplified document with no known address part leaves out the
    // whole address, rather than writing one with only a country in it.
    const bool anyPart = std::any_of(std::begin(parts), std::end(parts),
                                     [](const auto& p) { return !p.second.trimmed().isEmpty(); });
    if (!simplified || anyPart) {
        XmlElement& address = party.add("cac:PostalAddress");
        // A standard document writes all five parts, empty or not; a simplified one writes only
        // those with text.
        for (const auto& [tag, value] : parts)
            if (!simplified || !value.trimmed().isEmpty()) address.addText(tag, value.toStdString());
        address.add("cac:Country").addText("cbc:IdentificationCode", "SA");
    }
    const QString vat = c ? c->companyID : QString();
    if (!simplified || !vat.trimmed().isEmpty()) {
        XmlElement& scheme = party.add("cac:PartyTaxScheme");
        scheme.addText("cbc:CompanyID", vat.toStdString());
        addVatScheme(scheme);
    }
    const std::string name = c && !c->registrationName.isEmpty() ? c->registrationName.toStdString() : kCashCustomerName;
    party.add("cac:PartyLegalEntity").addText("cbc:RegistrationName", name);
}

// The amount is written as given; whether it adds to or lowers the total is told by the charge
// indicator alone, the same flag computeDocTotals takes its sign from.
void addDocumentAllowanceCharge(XmlElement& root, const InvoiceAllowanceCharge& ac) {
    XmlElement& e = root.add("cac:AllowanceCharge");
    e.addText("cbc:ChargeIndicator", ac.chargeIndicator ? "true" : "false");
    if (!ac.reasonCode.isEmpty()) e.addText("cbc:AllowanceChargeReasonCode", ac.reasonCode.toStdString());
    e.addText("cbc:AllowanceChargeReason", ac.reason.toStdString());
    addAmount(e, "cbc:Amount", ac.amount);
    addTaxCategory(e, categoryOf(ac.taxPercent), ac.taxPercent);
}

// A unit price as written: two decimals when that is the exact value, else fourteen.
std::string unitPriceText(double value) {
    // With fourteen decimals, twelve closing zeros mean that nothing is left past the cent: 7.5
    // gives "7.50", while a third keeps all fourteen digits.
    const std::string fine = zatcaFixed(value, 14);
    return fine.compare(fine.size() - 12, 12, "000000000000") == 0 ? zatcaFixed2(value) : fine;
}

// A written amount ("-12.34", "7.50000000000000") in units of 1e-14.
__int128 unitsOf(const std::string& text) {
    // Integer units keep the price arithmetic free of binary rounding. "-12.34" collects the
    // digits 1234 with two decimals, is multiplied by ten twelve more times to reach 1e-14 units,
    // and is negated at the end. A text without a point gets all fourteen steps. The text may have
    // at most fourteen decimals, as nothing scales a longer one down.
    __int128 units = 0;
    int fraction = -1;
    for (char c : text) {
        if (c == '.') {
            fraction = 0;
        } else if (c >= '0' && c <= '9') {
            units = units * 10 + (c - '0');
            if (fraction >= 0) ++fraction;
        }
    }
    for (int i = std::max(fraction, 0); i < 14; ++i) units *= 10;
    return !text.empty() && text[0] == '-' ? -units : units;
}

// The inverse of unitsOf, always with fourteen decimals.
std::string fixed14Of(__int128 units) {
    const bool negative = units < 0;
    if (negative) units = -units;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(units % 10)));
        units /= 10;
    } while (units != 0);
    // Fifteen digits leave at least one before the point, so amounts below 1 start with "0.".
    if (digits.size() < 15) digits.insert(0, 15 - digits.size(), '0');
    digits.insert(digits.size() - 14, 1, '.');
    return negative && digits.find_first_not_of("0.") != std::string::npos ? "-" + digits : digits;
}

// Quantity × net price in cents as the authority's rule works it out from the two written texts:
// the product cut to a thousandth, then rounded half up to the cent. Empty for figures too large
// to multiply exactly.
std::optional<qint64> quantityTimesPriceCents(const std::string& quantity, const std::string& price) {
    // Both texts become units of 1e-14, so their product counts units of 1e-28 and one thousandth
    // is 1e25 of them. A negative quantity or price gives no result, and addLine then writes no
    // rounding entry.
    const __int128 q = unitsOf(quantity);
    const __int128 p = unitsOf(price);
    const __int128 limit = __int128(1000000000000000000LL) * 100000;  // 1e23 units: 1e9 as an amount
    if (q < 0 || p < 0 || q > limit || p > limit) return std::nullopt;
    const __int128 product = q * p;  // units of 1e-28
    // The divisor is built from two factors because 1e25 doesn't fit a 64-bit literal.
    const __int128 thousandths = product / (__int128(10000000000000LL) * 1000000000000LL);  // 1e25
    // Adding 5 before the whole division rounds half up: 3 × 0.335 is 1005 thousandths and gives
    // 101 cents, while 1.0049 has already been cut to 1004 and gives 100.
    return qint64((thousandths + 5) / 10);
}

// Writes one invoice line. The prices are fixed as texts first, since the rounding entry must be
// worked out from the same net price text that is written further down.
void addLine(XmlElement& root, const InvoiceLine& line) {
    XmlElement& e = root.add("cac:InvoiceLine");
    e.addText("cbc:ID", line.id.toStdString());
    e.addText("cbc:InvoicedQuantity", line.quantity.toStdString()).setAttribute("unitCode", "PCE");
    addAmount(e, "cbc:LineExtensionAmount", line.lineExtensionAmount);
    // The net price must equal the written base less the written allowance to the last digit,
    // so with a discount it is worked out from those two texts.
    const std::string base = unitPriceText(line.unitPrice);
    const std::string off = unitPriceText(line.discount);
    // The discount is per unit. A unit price of 10 less 2.5 is written as "10.00" and "2.50", and
    // their difference as "7.50000000000000". Subtracting the doubles instead could differ in the
    // last digits.
    const std::string netPrice =
        line.discount > 0 ? fixed14Of(unitsOf(base) - unitsOf(off)) : zatcaFixed(line.unitPrice - line.discount, 14);
    // The cents the document's totals put on this line beyond quantity × price are written as the
    // line's own allowance or charge, so that the line adds up.
    if (const auto gross = quantityTimesPriceCents(line.quantity.toStdString(), netPrice)) {
        // Positive when quantity × price exceeds the line's net, negative when it falls short.
        // Three at 3.33 make 999 cents; if the line's net is 10.00, moved is -1 and a charge of
        // 0.01 closes the gap. llround is needed because a net times 100 can land just below the
        // whole cent as a double.
        const qint64 moved = *gross - std::llround(line.lineExtensionAmount * 100);
        if (moved != 0) {
            XmlElement& ac = e.add("cac:AllowanceCharge");
            ac.addText("cbc:ChargeIndicator", moved < 0 ? "true" : "false");
            // A charge is "mutually defined" (7161), an allowance a "discount" (5189).
            ac.addText("cbc:AllowanceChargeReasonCode", moved < 0 ? "ZZZ" : "95");
            ac.addText("cbc:AllowanceChargeReason", "rounding");
            // The indicator already tells the direction, so the amount itself is positive.
            addAmount(ac, "cbc:Amount", double(std::llabs(moved)) / 100);
        }
    }
    // A tax amount set on the line wins, so that the cents shared out beforehand are kept;
    // otherwise it follows from net and rate.
    const double vat = line.taxAmount.value_or(line.lineExtensionAmount * line.taxPercent / 100);
    XmlElement& tax = e.add("cac:TaxTotal");
    addAmount(tax, "cbc:TaxAmount", vat);
    // Despite its name, this element holds the line's total with VAT, not a rounding difference.
    addAmount(tax, "cbc:RoundingAmount", line.lineExtensionAmount + vat);
    XmlElement& item = e.add("cac:Item");
    item.addText("cbc:Name", line.itemName.toStdString());
    XmlElement& cat = item.add("cac:ClassifiedTaxCategory");
    cat.addText("cbc:ID", categoryOf(line.taxPercent));
    cat.addText("cbc:Percent", zatcaPercent(line.taxPercent));
    addVatScheme(cat);
    XmlElement& price = e.add("cac:Price");
    addAmountText(price, "cbc:PriceAmount", netPrice);
    price.addText("cbc:BaseQuantity", "1").setAttribute("unitCode", "PCE");
    if (line.discount > 0) {
        XmlElement& allowance = price.add("cac:AllowanceCharge");
        allowance.addText("cbc:ChargeIndicator", "false");
        allowance.addText("cbc:AllowanceChargeReason", "discount");
        // These must be the very texts the net price was derived from, or the written price,
        // allowance and base would no longer add up.
        addAmountText(allowance, "cbc:Amount", off);
        addAmountText(allowance, "cbc:BaseAmount", base);
    }
}

// The value goes either into an embedded text attachment, as the previous invoice hash does, or
// into cbc:UUID, as the invoice counter does.
void addDocumentReference(XmlElement& root, const char* id, const std::string& value, bool attachment) {
    XmlElement& ref = root.add("cac:AdditionalDocumentReference");
    ref.addText("cbc:ID", id);
    if (attachment)
        ref.add("cac:Attachment")
            .addText("cbc:EmbeddedDocumentBinaryObject", value)
            .setAttribute("mimeCode", "text/plain");
    else
        ref.addText("cbc:UUID", value);
}

}  // namespace

ZatcaDocTotals XmlUtil::computeDocTotals(const BaseInvoice& invoice) {
    ZatcaDocTotals totals;
    double lineNets = 0;
    for (const auto& line : invoice.invoiceLines) {
        // The amounts as written (on the cent), so that every total agrees with the lines shown.
        const double net = zatcaRound2(line.lineExtensionAmount);
        lineNets += net;
        ZatcaTaxGroup& g = groupFor(totals, line.taxPercent);
        g.taxableAmount += net;
        // A tax amount given on the line is taken unchanged. Otherwise the VAT is rounded per
        // line: 15% of 9.99 is 1.4985 and counts as 1.50.
        g.taxAmount += line.taxAmount ? *line.taxAmount : zatcaRound2(line.taxPercent * net / 100);
    }
    double allowances = 0;
    double charges = 0;
    for (const auto& ac : invoice.allowanceCharges) {
        const double sign = ac.chargeIndicator ? 1 : -1;
        const double amount = zatcaRound2(ac.amount);
        ZatcaTaxGroup& g = groupFor(totals, ac.taxPercent);
        g.taxableAmount += sign * amount;
        // An allowance lowers both the taxable amount and the VAT of its rate's group. If no line
        // has that rate, it opens a group of its own, which then goes negative.
        g.taxAmount += sign * (ac.taxAmount ? *ac.taxAmount : zatcaRound2(ac.taxPercent * amount / 100));
        (ac.chargeIndicator ? charges : allowances) += amount;
    }
    double taxable = 0;
    double vat = 0;
    // Rounding removes the drift of adding doubles. It is done on each group before the sums, so
    // the document totals equal the sum of the subtotals as they are written.
    for (auto& [key, g] : totals.groups) {
        g.taxableAmount = zatcaRound2(g.taxableAmount);
        g.taxAmount = zatcaRound2(g.taxAmount);
        taxable += g.taxableAmount;
        vat += g.taxAmount;
    }
    totals.taxableAmount = zatcaRound2(taxable);
    totals.taxAmount = zatcaRound2(vat);
    // Built from the two rounded figures, so the three written totals agree to the cent.
    totals.taxInclusiveAmount = zatcaRound2(totals.taxableAmount + totals.taxAmount);
    totals.allowanceTotalAmount = zatcaRound2(allowances);
    totals.chargeTotalAmount = zatcaRound2(charges);
    // The sum of the lines as written, so that it agrees with them to the cent.
    totals.lineExtensionAmount = zatcaRound2(lineNets);
    return totals;
}

// Builds the document from top to bottom. UBL fixes the sequence of the elements, so the order of
// the calls is part of the format and a new element must go in at its proper place.
XmlElement XmlUtil::generateZATCAXml(const BaseInvoice& invoice, const Supplier& supplier) {
    const ZatcaDocTotals totals = computeDocTotals(invoice);
    // The concrete invoice type decides the optional parts: a DBInvoice gets the billing reference
    // and payment means, an Invoice gets the delivery date, and a type that is neither gets none
    // of them.
    const auto* note = dynamic_cast<const DBInvoice*>(&invoice);
    const auto* proper = dynamic_cast<const Invoice*>(&invoice);

    XmlElement root("Invoice");
    root.setAttribute("xmlns", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2")
        .setAttribute("xmlns:cac", "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2")
        .setAttribute("xmlns:cbc", "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2")
        .setAttribute("xmlns:ext", "urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2");
    // Only a capacity hint for the elements outside the lines plus one per line; more children can
    // still be added.
    root.children().reserve(20 + invoice.invoiceLines.size());
    root.addText("cbc:ProfileID", invoice.profileID.toStdString());
    root.addText("cbc:ID", invoice.invoiceNumber.toStdString());
    root.addText("cbc:UUID", invoice.uuid.toStdString());
    root.addText("cbc:IssueDate", invoice.issueDate.toStdString());
    root.addText("cbc:IssueTime", invoice.issueTime.toStdString());
    root.addText("cbc:InvoiceTypeCode", typeCode(invoice.invoiceType).toStdString())
        .setAttribute("name", transactionCode(relationType(invoice.invoiceType)).toStdString());
    root.addText("cbc:DocumentCurrencyCode", invoice.currencyCode.toStdString());
    root.addText("cbc:TaxCurrencyCode", invoice.taxCurrencyCode.toStdString());
    if (note)
        root.add("cac:BillingReference")
            .add("cac:InvoiceDocumentReference")
            .addText("cbc:ID", note->cancellation.canceledSerialInvoiceNumber.toStdString());
    addDocumentReference(root, "ICV", std::to_string(invoice.invoiceCounter), false);
    addDocumentReference(root, "PIH", invoice.previousInvoiceHash.toStdString(), true);
    addSupplier(root, supplier);
    addCustomer(root, invoice.customer, relationType(invoice.invoiceType) == InvoiceRelationType::simplified);
    if (proper) root.add("cac:Delivery").addText("cbc:ActualDeliveryDate", proper->actualDeliveryDate.toStdString());
    if (note) {
        // One payment means is written for each method used, and the reason is repeated in each.
        std::vector<ZATCAPaymentMethods> paidBy{note->cancellation.paymentMethod};
        if (note->cancellation.alsoPaidBy) paidBy.push_back(*note->cancellation.alsoPaidBy);
        for (const ZATCAPaymentMethods method : paidBy) {
            XmlElement& means = root.add("cac:PaymentMeans");
            means.addText("cbc:PaymentMeansCode", paymentMeansCode(method).toStdString());
            means.addText("cbc:InstructionNote", note->cancellation.reason.toStdString());
        }
    }
    for (const auto& ac : invoice.allowanceCharges) addDocumentAllowanceCharge(root, ac);

    XmlElement& taxTotal = root.add("cac:TaxTotal");
    addAmount(taxTotal, "cbc:TaxAmount", totals.taxAmount);
    for (const auto& [key, g] : totals.groups) {
        XmlElement& sub = taxTotal.add("cac:TaxSubtotal");
        addAmount(sub, "cbc:TaxableAmount", g.taxableAmount);
        addAmount(sub, "cbc:TaxAmount", g.taxAmount);
        addTaxCategory(sub, g.category, g.percent);
    }
    // The tax total is written twice: above with its subtotals per rate, and here as the bare
    // amount in the tax currency. Both show the same figure because the amounts are all written in
    // SAR.
    addAmount(root.add("cac:TaxTotal"), "cbc:TaxAmount", totals.taxAmount);

    XmlElement& monetary = root.add("cac:LegalMonetaryTotal");
    // The line total is taken before document allowances and charges; the tax-exclusive amount on
    // the next line comes after them.
    addAmount(monetary, "cbc:LineExtensionAmount", totals.lineExtensionAmount);
    addAmount(monetary, "cbc:TaxExclusiveAmount", totals.taxableAmount);
    addAmount(monetary, "cbc:TaxInclusiveAmount", totals.taxInclusiveAmount);
    if (totals.allowanceTotalAmount != 0) addAmount(monetary, "cbc:AllowanceTotalAmount", totals.allowanceTotalAmount);
    if (totals.chargeTotalAmount != 0) addAmount(monetary, "cbc:ChargeTotalAmount", totals.chargeTotalAmount);
    addAmountText(monetary, "cbc:PrepaidAmount", "0");
    // Nothing is entered as prepaid, so the whole total with VAT is payable.
    addAmount(monetary, "cbc:PayableAmount", totals.taxInclusiveAmount);

    for (const auto& line : invoice.invoiceLines) addLine(root, line);
    return root;
}

// Encodes the 32 raw digest bytes, giving 44 characters. signedPropertiesHash encodes the hex
// digits instead, so the two results are not interchangeable.
std::string XmlUtil::generateHash(const std::string& text) { return zatca::base64Encode(zatca::sha256(text)); }

// Drops blank lines and the white space at line ends, and strips the start of the whole text. The
// indentation of later lines is kept: "  <a>  ", an empty line and "  <b>" become "<a>" and "
// <b>", with one line feed between them and none at the end.
std::string normalizeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // The test includes the end position, where the remaining piece is empty and adds nothing; pos
    // then moves past the size and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        size_t last = end;
        while (last > pos && (text[last - 1] == ' ' || text[last - 1] == '\t' || text[last - 1] == '\r' ||
                              text[last - 1] == '\f' || text[last - 1] == '\v'))
            --last;
        if (last > pos) {
            // The line feed goes in front of each kept line but the first, so the output never
            // ends with one.
            if (!out.empty()) out.push_back('\n');
            out.append(text, pos, last - pos);
        }
        pos = end + 1;
    }
    const size_t first = out.find_first_not_of(" \t\n\r\f\v");
    return first == std::string::npos ? std::string() : out.substr(first);
}

namespace {

// The same characters normalizeXml strips from line ends; the two sets must stay alike, or
// isNormalised would pass a text that normalizeXml still changes. The line feed is left out
// because it separates the lines.
bool isLineEndSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Whether normalizeXml would leave the text as it is: no blank line, no white space at the end
// of a line or at the start.
bool isNormalised(std::string_view text) {
    if (text.empty()) return true;
    if (isLineEndSpace(text.front()) || text.front() == '\n') return false;
    size_t pos = 0;
    while (true) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        // An empty line is caught by end == pos, and so is a line feed at the very end of the
        // text, which leaves an empty last line.
        if (end == pos || isLineEndSpace(text[end - 1])) return false;
        if (end == text.size()) return true;
        pos = end + 1;
    }
}

}  // namespace

std::string XmlUtil::invoiceHash(const std::string& unsignedXml) {
    std::string_view text = unsignedXml;
    // The declaration isn't part of the canonical form. The whole first line goes with it, so the
    // declaration must stand on a line of its own.
    if (text.starts_with("<?xml")) {
        const size_t eol = text.find('\n');
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    }
    // Declared outside the block because text may go on to view it until the hash is taken. A text
    // that is already normalised is hashed without this copy.
    std::string normalised;
    if (!isNormalised(text)) {
        normalised = normalizeXml(std::string(text));
        text = normalised;
    }
    // The signed document carries the extension block, the QR reference and the signature at
    // these two places; cutting them out of its canonical form leaves their line breaks behind:
    // a line feed and four spaces before the profile, two of them before the seller.
    struct Cut {
        size_t at;
        std::string_view left;
    };
    // The extra white space goes in front of each marker, after what is already there: a profile
    // on an indented line ends up behind a line holding only four spaces. That must happen after
    // normalising, which would strip such a line again. The profile marker matches only when the
    // element has exactly this value.
    Cut first{text.find("<cbc:ProfileID>reporting:1.0</cbc:ProfileID>"), "\n    "};
    Cut second{text.find("<cac:AccountingSupplierParty>"), "\n    \n    "};
    // A marker that isn't found has position npos, the largest size_t, so the swap leaves a
    // missing one second. Testing first.at alone then tells whether both are missing.
    if (second.at < first.at) std::swap(first, second);
    if (first.at == std::string_view::npos) return zatca::base64Encode(zatca::sha256({text}));
    if (second.at == std::string_view::npos)
        return zatca::base64Encode(zatca::sha256({text.substr(0, first.at), first.left, text.substr(first.at)}));
    // The pieces follow document order, with each added white space directly before its marker.
    return zatca::base64Encode(zatca::sha256({text.substr(0, first.at), first.left,
                                              text.substr(first.at, second.at - first.at), second.left,
                                              text.substr(second.at)}));
}

}  // namespace korvi
