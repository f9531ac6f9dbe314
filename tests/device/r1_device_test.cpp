#include "korvi_shared/device/device.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/platform/secret_protector.h"
#include "tests/models/r1_locale_scope.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

const char* const kPrivateKey = "-----BEGIN EC PRIVATE KEY-----\nMHQCAQEEIA\n-----END EC PRIVATE KEY-----";

Device device() {
    Device d;
    d.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    d.uuid = QStringLiteral("3f2b8c1e-0000-4000-8000-000000000001");
    d.companyName = QStringLiteral("Korvi Trading");
    d.shopName = QStringLiteral("متجر");
    d.currentSell = QStringLiteral("000000041");
    d.currentBuy = QStringLiteral("000000003");
    d.currentBond = QStringLiteral("000000000");
    d.taxPerc = 15;
    d.contacts = {QStringLiteral("0501234567"), QStringLiteral("info@example.sa")};
    d.lastClosing = DateTime::fromCivil(2024, 12, 31);
    d.createdAt = DateTime::fromCivil(2024, 1, 1, 8, 0, 0, 0, true);
    d.closeEvery = 12;
    d.zatcaPrivateKey = QString::fromLatin1(kPrivateKey);
    d.zatcaSecret = QStringLiteral("s3cr3t");
    d.zatcaCertificate = QStringLiteral("MIIB");
    d.globalDiscountPerc = 5;
    d.posTerminalMode = true;
    return d;
}

Json cloudDocument() {
    return Json{{"_id", "64b7f0c2a1b2c3d4e5f60718"},
                {"uuid", "u-1"},
                {"company", {{"name", "Korvi Trading"}}},
                {"shopName", "متجر"},
                {"currentSell", "000000000"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"taxPerc", 15},
                {"contacts", {"0501", 966}},
                {"lastClosing", "2024-12-31T00:00:00.000Z"},
                {"createdAt", "2024-01-01T08:00:00.000Z"},
                {"closeEvery", 12},
                {"syncStatus", 0},
                {"costAccountingEnabled", 1},
                {"socketSyncEnabled", true},
                {"zatca", {{"privateKey", "pk"}, {"certificate", "cert"}, {"linkedAt", 1718000000}, {"city", "Riyadh"}}}};
}

}  // namespace

TEST(RecordsR1Device, RowHasItsKeysAndProtectsTheSecrets) {
    korvi::test::TempAppSupport support;
    const Device d = device();
    const Json row = d.toMap();
    const std::vector<std::string> expected = {
        "id", "uuid", "companyName", "shopName", "currentSell", "currentBuy", "currentBond",
        "currentJournalEntry", "shopNameEn", "regNo", "taxNo", "taxPerc", "address", "addressEn", "note", "logo",
        "contacts", "lastClosing", "createdAt", "closeEvery", "syncStatus", "lastModified", "zatcaUuid",
        "zatcaPrivateKey", "zatcaCertificate", "zatcaSecurityToken", "zatcaSecret", "zatcaPih", "zatcaTaxNo",
        "zatcaTradeName", "zatcaLinkedAt", "zatcaCrn", "zatcaCity", "zatcaDistrict", "zatcaStreet",
        "zatcaBuilding", "zatcaPostalCode", "zatcaAdditionalNo", "gainOnDisposalAccountId", "lossOnDisposalAccountId",
        "globalDiscountPerc", "costAccountingEnabled", "socketSyncEnabled", "defaultLaborRate",
        "defaultMachineRate", "posTerminalMode", "primaryHost", "primaryDeviceId", "primaryDeviceName"};
    EXPECT_EQ(expected.size(), 49u);
    EXPECT_EQ(r1Keys(row), expected);
    EXPECT_EQ(row["contacts"], "0501234567,info@example.sa");
    EXPECT_EQ(row["posTerminalMode"], 1);
    EXPECT_EQ(row["socketSyncEnabled"], 0);
    EXPECT_TRUE(row["closeEvery"].is_number_integer());
    EXPECT_TRUE(row["taxPerc"].is_number_float());
    EXPECT_EQ(row["createdAt"], "2024-01-01T08:00:00.000Z");

    const std::string storedKey = row["zatcaPrivateKey"].get<std::string>();
    EXPECT_NE(storedKey, kPrivateKey);
    EXPECT_EQ(storedKey.find("PRIVATE"), std::string::npos);
    EXPECT_TRUE(platform::SecretProtector::isProtected(QString::fromStdString(storedKey)));
    EXPECT_NE(row["zatcaSecret"], "s3cr3t");

    const Device back = Device::fromMap(row);
    EXPECT_EQ(back.zatcaPrivateKey, QString::fromLatin1(kPrivateKey));
    EXPECT_EQ(back.zatcaSecret, QStringLiteral("s3cr3t"));
    EXPECT_EQ(back.contacts, d.contacts);
    EXPECT_TRUE(back.posTerminalMode);
    EXPECT_TRUE(back.isZatcaLinked());
    Json again = back.toMap();
    again["zatcaPrivateKey"] = row["zatcaPrivateKey"];
    again["zatcaSecret"] = row["zatcaSecret"];
    EXPECT_EQ(again, row);
}

TEST(RecordsR1Device, PlainStoredSecretsStillRead) {
    korvi::test::TempAppSupport support;
    Json row = device().toMap();
    row["zatcaPrivateKey"] = kPrivateKey;
    row["zatcaSecret"] = "s3cr3t";
    const Device d = Device::fromMap(row);
    EXPECT_EQ(d.zatcaPrivateKey, QString::fromLatin1(kPrivateKey));
    EXPECT_EQ(d.zatcaSecret, QStringLiteral("s3cr3t"));
    EXPECT_NE(d.toMap()["zatcaSecret"], "s3cr3t") << "the next write protects it";

    // A value protected elsewhere (or damaged) cannot be turned back: it reads as unset rather
    // than handing the protected text on as if it were the key.
    row["zatcaPrivateKey"] = std::string(platform::SecretProtector::kPrefix) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    const Device damaged = Device::fromMap(row);
    EXPECT_FALSE(damaged.zatcaPrivateKey.has_value());
    EXPECT_FALSE(damaged.isZatcaLinked());
}

TEST(RecordsR1Device, ContactLinesWithACommaAreRefused) {
    korvi::test::TempAppSupport support;
    EXPECT_TRUE(Device::isAcceptableContactLine(QStringLiteral("+966 50 123 4567")));
    EXPECT_FALSE(Device::isAcceptableContactLine(QStringLiteral("Riyadh, Olaya")));
    Device d = device();
    d.contacts << QStringLiteral("Riyadh, Olaya");
    EXPECT_THROW(d.toMap(), std::invalid_argument);
    d.contacts.clear();
    EXPECT_EQ(d.toMap()["contacts"], "");
}

TEST(RecordsR1Device, RowReadingRules) {
    korvi::test::TempAppSupport support;
    const Json base = device().toMap();
    auto with = [&](const char* key, const Json& value) {
        Json m = base;
        if (value.is_discarded()) m.erase(key);
        else m[key] = value;
        return m;
    };
    const Json missing = Json(Json::value_t::discarded);

    EXPECT_EQ(Device::fromMap(with("currentJournalEntry", nullptr)).currentJournalEntry, QStringLiteral("000000000"));
    EXPECT_EQ(Device::fromMap(with("uuid", nullptr)).uuid, QString());
    EXPECT_EQ(Device::fromMap(with("closeEvery", "3")).closeEvery, 3);
    EXPECT_EQ(Device::fromMap(with("globalDiscountPerc", nullptr)).globalDiscountPerc, 0.0);
    EXPECT_EQ(Device::fromMap(with("globalDiscountPerc", "12.5")).globalDiscountPerc, 12.5);
    EXPECT_EQ(Device::fromMap(with("defaultLaborRate", "abc")).defaultLaborRate, 0.0);
    EXPECT_TRUE(Device::fromMap(with("contacts", "")).contacts.isEmpty());

    const DateTime closing = Device::fromMap(with("lastClosing", "2025-05-12 00:00:00")).lastClosing;
    EXPECT_FALSE(closing.isUtc());
    EXPECT_TRUE(closing.sameAs(DateTime::fromCivil(2025, 5, 12)));

    struct Switch {
        Json value;
        bool on;
    };
    const Switch switches[] = {{1, true}, {"1", true}, {true, true}, {0, false}, {"0", false},
                               {"true", false}, {2, false}, {nullptr, false}};
    for (const Switch& s : switches) {
        EXPECT_EQ(Device::fromMap(with("costAccountingEnabled", s.value)).costAccountingEnabled, s.on) << s.value.dump();
    }

    const std::pair<const char*, Json> failing[] = {
        {"closeEvery", 3.0}, {"closeEvery", missing}, {"closeEvery", "three"},
        {"taxPerc", missing}, {"taxPerc", "x"}, {"lastClosing", missing}, {"createdAt", "soon"},
        {"lastModified", 5}, {"syncStatus", "1"}, {"globalDiscountPerc", "abc"}, {"shopName", missing},
        {"companyName", 1}, {"regNo", 5},
    };
    for (const auto& [key, value] : failing) {
        EXPECT_THROW(Device::fromMap(with(key, value)), RecordReadError) << key << " " << value.dump();
    }
}

TEST(RecordsR1Device, CloudDocument) {
    const Device d = Device::fromServer(cloudDocument());
    EXPECT_EQ(d.id, QStringLiteral("64b7f0c2a1b2c3d4e5f60718"));
    EXPECT_EQ(d.companyName, QStringLiteral("Korvi Trading"));
    EXPECT_EQ(d.syncStatus, 1);
    EXPECT_FALSE(d.costAccountingEnabled) << "only JSON true switches on";
    EXPECT_TRUE(d.socketSyncEnabled);
    EXPECT_EQ(d.contacts, (QStringList{QStringLiteral("0501"), QStringLiteral("966")}));
    EXPECT_EQ(d.zatcaLinkedAt, QStringLiteral("1718000000"));
    EXPECT_EQ(d.zatcaPrivateKey, QStringLiteral("pk"));
    EXPECT_EQ(d.zatcaCity, QStringLiteral("Riyadh"));
    EXPECT_FALSE(d.zatcaSecret.has_value());
    EXPECT_TRUE(d.createdAt.isUtc());

    Json bare = cloudDocument();
    bare.erase("zatca");
    bare.erase("contacts");
    bare.erase("uuid");
    const Device plain = Device::fromServer(bare);
    EXPECT_TRUE(plain.contacts.isEmpty());
    EXPECT_EQ(plain.uuid, QString());
    EXPECT_FALSE(plain.zatcaPrivateKey || plain.zatcaCertificate || plain.zatcaCity || plain.zatcaLinkedAt);
    EXPECT_FALSE(plain.isZatcaLinked());

    Json noCompany = cloudDocument();
    noCompany.erase("company");
    EXPECT_THROW(Device::fromServer(noCompany), RecordReadError);
}

TEST(RecordsR1Device, LinkedNeedsBothCertificateAndKey) {
    Device d = device();
    d.zatcaPrivateKey.reset();
    EXPECT_FALSE(d.isZatcaLinked());
    d.zatcaPrivateKey = QString(QLatin1String(""));
    EXPECT_TRUE(d.isZatcaLinked());
}
