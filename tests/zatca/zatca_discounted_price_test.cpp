#include "korvi_shared/zatca/xml_util.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// A fixed-point decimal text ("-12.34", "7.50000000000000") as an integer count of 1e-14 units,
// so amounts written with different numbers of decimals compare exactly.
__int128 decimalUnits(const std::string& text) {
    __int128 units = 0;
    int fraction = -1;
    bool negative = false;
    for (char c : text) {
        if (c == '-') negative = true;
        else if (c == '.') fraction = 0;
        else {
            units = units * 10 + (c - '0');
            if (fraction >= 0) ++fraction;
        }
    }
    for (int i = std::max(fraction, 0); i < 14; ++i) units *= 10;
    return negative ? -units : units;
}

}  // namespace

// The authority refuses a line whose net price is not exactly its gross price less the price
// allowance, as written; prices worked back from VAT-inclusive shelf prices have many decimals.
TEST(ZatcaDiscountedLine, DiscountedLinePriceIsExactlyItsBaseLessItsAllowance) {
    struct Case {
        double price, discount;
    };
    const Case cases[] = {
        {10, 2.5},                                  // whole cents
        {9.995, 0.005},                             // half-cent price and discount
        {10 / 1.15, 1 / 1.15},                      // a shelf price of 10 with VAT, 1 off
        {34.5 / 1.15, 3.45 / 1.15},                 // 10 % off a shelf price of 34.50
        {0.01, 0.004},
    };
    for (const Case& c : cases) {
        const SimplifiedInvoice inv(ztest::header(), {ztest::line("1", 3, c.price, c.discount, 15)}, {},
                                    QStringLiteral("2024-03-05"));
        const XmlElement root = XmlUtil::generateZATCAXml(inv, ztest::testSupplier());
        const XmlElement* price = root.firstChild("cac:InvoiceLine")->firstChild("cac:Price");
        const XmlElement* allowance = price->firstChild("cac:AllowanceCharge");
        ASSERT_NE(allowance, nullptr);
        const std::string net = *price->firstChild("cbc:PriceAmount")->text();
        const std::string base = *allowance->firstChild("cbc:BaseAmount")->text();
        const std::string amount = *allowance->firstChild("cbc:Amount")->text();
        EXPECT_TRUE(decimalUnits(net) == decimalUnits(base) - decimalUnits(amount))
            << c.price << " - " << c.discount << ": " << net << " != " << base << " - " << amount;
        // The net price stays the line's own: within half a unit of its last written digit.
        EXPECT_NEAR(std::stod(net), c.price - c.discount, 1e-13) << net;
    }
}
