// roundTo is toFixed read back as a number, to the bit: a value already held on its decimals is
// answered without writing it out, and that answer must be the one the text gives, for amounts on
// the grid, their binary neighbours, halves and values too large for the short way.
#include "korvi_shared/utils/money.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace korvi;

namespace {

double textRule(double value, int decimals) {
    const std::string text = money::toFixed(value, decimals).toStdString();
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

void expectSameBits(double value, int decimals) {
    const double rounded = money::roundTo(value, decimals);
    const double expected = textRule(value, decimals);
    ASSERT_EQ(0, std::memcmp(&rounded, &expected, sizeof rounded))
        << "value " << value << " (" << std::hexfloat << value << std::defaultfloat << ") to " << decimals << " decimals: got "
        << rounded << ", the text says " << expected;
}

// The value and the doubles on either side of it.
void expectSameBitsAround(double value, int decimals) {
    expectSameBits(value, decimals);
    expectSameBits(std::nextafter(value, std::numeric_limits<double>::infinity()), decimals);
    expectSameBits(std::nextafter(value, -std::numeric_limits<double>::infinity()), decimals);
}

TEST(MoneyRounding, RoundToAnswersAsTheTextReadBack) {
    // Amounts, halves, products that mean a half cent, the signed zero and the edges of the short way.
    const std::vector<double> chosen{0.0,      -0.0,        0.01,       0.015,     1.005,      4.5 * 0.15, 10 * 0.15, 1.5 / 10 * 100,
                                     57.5,     -57.5,       0.1 + 0.2,  2.675,     1234.5678,  99999.995,  -0.005,    1e-9,
                                     123456789.125, 99999999999.99, 1e11 + 0.01, 9.99e12, 1e13 - 0.01, 1e13,    1e13 + 0.5, 1e15 + 0.25,
                                     -9.999999999999e12, 4.35,   0.285,      8.345,     1.115,      0.07 * 3};
    for (int decimals = 0; decimals <= 9; ++decimals) {
        for (double value : chosen) expectSameBitsAround(value, decimals);
    }
}

TEST(MoneyRounding, RoundToAnswersAsTheTextReadBackOverTheGrid) {
    // Every cent up to 200.00 and both its neighbours, at the decimals money and rates use.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        for (int cents = -2000; cents <= 20000; ++cents) expectSameBitsAround(double(cents) / 100, decimals);
    }
    // Amounts of every size on each grid, and sums and products of them, as a sale's figures are made.
    std::mt19937_64 random(20240229);
    for (int n = 0; n < 100000; ++n) {
        const int decimals = int(random() % 6);
        const double scale = std::pow(10.0, decimals);
        const qint64 magnitude = qint64(1) << (random() % 47);
        const qint64 units = qint64(random() % std::uint64_t(magnitude)) - magnitude / 4;
        const double amount = double(units) / scale;
        expectSameBitsAround(amount, decimals);
        expectSameBits(amount * double(random() % 1000) / 100, 2);
        expectSameBits(amount + double(random() % 100000) / 100, 2);
    }
}

TEST(MoneyRounding, CentsKeepTheHalvesAwayFromZero) {
    struct Case {
        double value;
        qint64 cents;
    };
    for (const Case& c : {Case{0.015, 2}, Case{-0.005, -1}, Case{12.345, 1235}, Case{4.5 * 0.15, 68}, Case{57.5, 5750},
                          Case{-57.5, -5750}, Case{0.1 + 0.2, 30}, Case{1e13 + 0.5, 1000000000000050}}) {
        EXPECT_EQ(money::toCents(c.value), c.cents) << c.value;
    }
    EXPECT_TRUE(std::signbit(money::roundTo(-0.0, 2)));
    EXPECT_TRUE(std::signbit(money::roundTo(-0.001, 2)));
}

}  // namespace
