// Money rounding and the real readers must not follow the system's decimal separator: the
// application object adopts the user's locale, and a shop set up in a comma locale still reads
// "12.50" from a row as twelve and a half.
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/money.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace korvi;

namespace {

// Switches LC_NUMERIC to a locale whose decimal separator is a comma, and back on leaving.
class CommaNumericLocale {
public:
    CommaNumericLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        _previous = current ? current : "C";
        for (const char* name : {"tr_TR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.utf8", "de_DE.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                _active = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, _previous.c_str());
    }
    ~CommaNumericLocale() { std::setlocale(LC_NUMERIC, _previous.c_str()); }
    bool active() const { return _active; }

private:
    std::string _previous;
    bool _active = false;
};

TEST(NumericLocale, MoneyAndRealReadersIgnoreTheSystemDecimalSeparator) {
    CommaNumericLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale installed";

    struct Rounding {
        double value;
        int decimals;
        const char* text;
        double rounded;
    };
    for (const Rounding& c : {Rounding{12.25, 1, "12.3", 12.3}, Rounding{-2.5, 0, "-3", -3.0},
                              Rounding{1.005, 2, "1.01", 1.01}, Rounding{1234.5678, 2, "1234.57", 1234.57}}) {
        EXPECT_EQ(money::toFixed(c.value, c.decimals).toStdString(), c.text) << c.value;
        EXPECT_DOUBLE_EQ(money::roundTo(c.value, c.decimals), c.rounded) << c.value;
    }

    const Json row = Json::parse(R"({"price":"12.50","qty":" 3.25 ","bad":"12,50"})");
    EXPECT_DOUBLE_EQ(rd::lenientReal(row, "price"), 12.5);
    EXPECT_DOUBLE_EQ(rd::strictReal(row, "qty"), 3.25);
    EXPECT_DOUBLE_EQ(rd::lenientReal(row, "bad"), 0.0);
}

}  // namespace
