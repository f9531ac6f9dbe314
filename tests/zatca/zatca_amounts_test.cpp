#include "korvi_shared/zatca/zatca_amounts.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(ZatcaAmounts, NumberFormsRoundTheMeantDecimalHalfAwayFromZero) {
    struct Case {
        double value;
        std::string fixed2, fixed14, percent, shortest;
    };
    const std::vector<Case> cases = {
        {0.125, "0.13", "0.12500000000000", "0.13", "0.125"},     // exact half: away from zero
        {-0.125, "-0.13", "-0.12500000000000", "-0.13", "-0.125"},
        {1.005, "1.01", "1.00500000000000", "1.01", "1.005"},     // held as 1.00499999…, meant as 1.005
        {0.00075, "0.00", "0.00075000000000", "0", "0.00075"},
        {-0.001, "0.00", "-0.00100000000000", "0", "-0.001"},     // never a negative zero
        {10, "10.00", "10.00000000000000", "10", "10.0"},
        {15.5, "15.50", "15.50000000000000", "15.5", "15.5"},
        {7.5, "7.50", "7.50000000000000", "7.5", "7.5"},
        {99.995, "100.00", "99.99500000000000", "100", "99.995"},  // held as 99.99500000000000454…
        {1e15 + 0.5, "1000000000000000.50", "1000000000000000.50000000000000", "1000000000000000.5",
         "1000000000000000.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zatcaFixed2(c.value), c.fixed2) << c.value;
        EXPECT_EQ(zatcaFixed(c.value, 14), c.fixed14) << c.value;
        EXPECT_EQ(zatcaPercent(c.value), c.percent) << c.value;
        EXPECT_EQ(shortestDecimal(c.value), c.shortest) << c.value;
    }
    EXPECT_EQ(zatcaRound2(0.125), 0.13);
    EXPECT_EQ(zatcaRound2(2.675), 2.68);  // held below the half, meant as it
    EXPECT_EQ(zatcaRound2(0.015), 0.02);
    EXPECT_EQ(zatcaRound2(0.005 * 2), 0.01);
}
