// The shop's national address on its e-invoices: a text an earlier version kept as one is split
// into its parts once, where it can be; one that cannot be is left for the owner to complete.
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/seller_address.h"
#include "korvi_shared/shop/database_service.h"
#include "tests/settings_screens/settings_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

struct Parts {
    const char* building;
    const char* street;
    const char* district;
    const char* city;
    const char* postalCode;
};

void expectParts(const SellerAddress& a, const Parts& p) {
    EXPECT_EQ(a.building, QString::fromUtf8(p.building));
    EXPECT_EQ(a.street, QString::fromUtf8(p.street));
    EXPECT_EQ(a.district, QString::fromUtf8(p.district));
    EXPECT_EQ(a.city, QString::fromUtf8(p.city));
    EXPECT_EQ(a.postalCode, QString::fromUtf8(p.postalCode));
}

TEST(SellerAddressSplit, ATypedTextIsSplitWhereItsPartsCanBeToldApart) {
    const struct {
        const char* typed;
        std::optional<Parts> parts;
    } cases[] = {
        // As an Arabic keyboard types it.
        {"1234 شارع الملك فهد، حي العليا، الرياض 12211", Parts{"1234", "شارع الملك فهد", "حي العليا", "الرياض", "12211"}},
        // ASCII commas, the building number with the street.
        {"2322 الامير سلطان, المربع, الرياض, 23333", Parts{"2322", "الامير سلطان", "المربع", "الرياض", "23333"}},
        // Every part on its own, with the country.
        {"1234, King Fahd Road, Al Olaya, Riyadh, 12214, SA", Parts{"1234", "King Fahd Road", "Al Olaya", "Riyadh", "12214"}},
        // A part missing or one too many: not guessed.
        {"1234 شارع الملك فهد، الرياض 12211", std::nullopt},
        {"شارع الملك فهد، حي العليا، الرياض 12211", std::nullopt},
        {"1234 شارع الملك فهد، حي العليا، الرياض", std::nullopt},
        {"1234, a, b, c, d, 12211", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto split = SellerAddress::splitTyped(QString::fromUtf8(c.typed));
        ASSERT_EQ(split.has_value(), c.parts.has_value());
        if (split) expectParts(*split, *c.parts);
    }
}

class SellerAddressStored : public SettingsFixture {
protected:
    void store(const Parts& p) {
        Device d = *service->device;
        d.zatcaBuilding = QString::fromUtf8(p.building);
        const auto part = [](const char* t) { return *t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt; };
        d.zatcaStreet = part(p.street);
        d.zatcaDistrict = part(p.district);
        d.zatcaCity = part(p.city);
        d.zatcaPostalCode = part(p.postalCode);
        d.zatcaCrn = QStringLiteral("1010010000");
        ASSERT_TRUE(service->deviceHelper->updateDevice(d));
    }
};

}  // namespace

// What an earlier version stored (the whole text in the building number, or its ASCII-comma
// pieces one field off) is split at the next start, once; what cannot be split stays as it was.
TEST_F(SellerAddressStored, AnEarlierOneTextAddressIsSplitOnceAtStart) {
    const struct {
        Parts stored;
        Parts after;
    } cases[] = {
        {{"1234 شارع الملك فهد، حي العليا، الرياض 12211", "", "", "", ""},
         {"1234", "شارع الملك فهد", "حي العليا", "الرياض", "12211"}},
        {{"2322 الامير سلطان", "المربع", "الرياض", "23333", ""}, {"2322", "الامير سلطان", "المربع", "الرياض", "23333"}},
        {{"1234", "King Fahd Road", "Al Olaya", "Riyadh", "12214"}, {"1234", "King Fahd Road", "Al Olaya", "Riyadh", "12214"}},
        {{"الرياض", "", "", "", ""}, {"الرياض", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.building);
        store(c.stored);
        service->initDevice();
        const Device d = *service->deviceHelper->getDevice();
        expectParts(SellerAddress::of(d), c.after);
        EXPECT_EQ(d.zatcaCrn, QStringLiteral("1010010000"));
        EXPECT_EQ(SellerAddress::of(*service->device).building, QString::fromUtf8(c.after.building));
        EXPECT_FALSE(service->deviceHelper->splitOneTextSellerAddress()) << "split once";
    }
}

}  // namespace korvi::test
