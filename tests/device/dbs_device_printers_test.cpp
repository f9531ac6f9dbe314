/*
 * Exercises the device and printer helpers of the service by writing through them and then
 * comparing the table with the copies the service keeps in memory: the device, its logo bytes and
 * the printer list. A helper call is expected to bring those copies up to date by itself, so the
 * tests seldom ask for a reload. They also look at the sync queue, which must stay empty for
 * refused device updates and for printers.
 */
#include "tests/shop/dbs_fixture.h"

#include <QFile>

namespace korvi::test {
namespace {

class DbServiceDevice : public DbServiceFixture {
protected:
    // Reads the raw columns, so secrets appear as they are stored, whereas getDevice() gives them
    // back readable. The result is dereferenced, so a device must have been seeded first.
    Json zatcaRow() { return *db().queryOne("SELECT * FROM device LIMIT 1"); }
};

TEST_F(DbServiceDevice, SecondDeviceIsRefused) {
    seedDevice();
    ConsoleCapture console;
    Device another;
    EXPECT_FALSE(service->deviceHelper->createDevice(another));
    EXPECT_TRUE(console.contains("device[new]: Device already exists. Use update instead."));
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM device").get<int>(), 1);
}

// The stored row is looked up by id. A copy of the seeded device under another id must change
// neither the cached device nor the queue.
TEST_F(DbServiceDevice, UpdateOfUnknownIdChangesNothing) {
    const Device stored = seedDevice();
    Device stranger = stored;
    stranger.id = QStringLiteral("other");
    stranger.shopName = QStringLiteral("Other");
    EXPECT_FALSE(service->deviceHelper->updateDevice(stranger));
    EXPECT_EQ(service->device->shopName, "Shop");
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(DbServiceDevice, CredentialsAreWrittenWholeAndSecretsProtected) {
    seedDevice();
    const Json before = zatcaRow();
    // The keys behind zatcaCrn and the six address columns are left out on purpose: a key that is
    // not given must leave its column null.
    Json creds = {{"uuid", "u-1"}, {"privateKey", "PRIVATE-KEY"}, {"certificate", "CERT"}, {"securityToken", "TOKEN"},
                  {"secret", "SECRET"}, {"pih", "PIH"}, {"taxNo", "300"}, {"tradeName", "Trade"}, {"linkedAt", 1700000000}};
    ASSERT_TRUE(service->deviceHelper->updateZatcaCredentials(creds));
    const Json row = zatcaRow();
    EXPECT_EQ(row["zatcaUuid"], "u-1");
    EXPECT_EQ(row["zatcaLinkedAt"], "1700000000") << "stored as its text form";
    for (const char* absent : {"zatcaCrn", "zatcaCity", "zatcaDistrict", "zatcaStreet", "zatcaBuilding", "zatcaPostalCode", "zatcaAdditionalNo"}) {
        EXPECT_TRUE(row[absent].is_null()) << absent;
    }
    EXPECT_NE(row["zatcaPrivateKey"], "PRIVATE-KEY") << "never in the clear";
    EXPECT_NE(row["zatcaSecret"], "SECRET");
    // getDevice() undoes the protection, so callers work with the plain values although the table
    // does not hold them.
    const Device read = *service->deviceHelper->getDevice();
    EXPECT_EQ(read.zatcaPrivateKey, "PRIVATE-KEY");
    EXPECT_EQ(read.zatcaSecret, "SECRET");
    EXPECT_EQ(service->device->zatcaPrivateKey, "PRIVATE-KEY") << "the device wiring reloads the cache";

    ASSERT_TRUE(service->deviceHelper->clearZatcaCredentials());
    const Json cleared = zatcaRow();
    for (const char* c : {"zatcaUuid", "zatcaPrivateKey", "zatcaCertificate", "zatcaSecurityToken", "zatcaSecret",
                          "zatcaPih", "zatcaTaxNo", "zatcaTradeName", "zatcaLinkedAt", "zatcaCrn", "zatcaCity",
                          "zatcaDistrict", "zatcaStreet", "zatcaBuilding", "zatcaPostalCode", "zatcaAdditionalNo"}) {
        EXPECT_TRUE(cleared[c].is_null()) << c;
    }
    // After both the write and the clearing, these two columns equal what was read before the
    // credentials came in: linking does not mark the device as changed for sync.
    EXPECT_EQ(cleared["syncStatus"], before["syncStatus"]);
    EXPECT_EQ(cleared["lastModified"], before["lastModified"]);
}

TEST_F(DbServiceDevice, WithoutDeviceRowWritersAnswerFalse) {
    EXPECT_FALSE(service->device);
    EXPECT_FALSE(service->deviceHelper->updateZatcaCredentials(Json::object()));
    EXPECT_FALSE(service->deviceHelper->clearZatcaCredentials());
    EXPECT_FALSE(service->deviceHelper->setCostAccountingEnabled(true));
    // The same setter that has just answered false succeeds once a row exists, and the cached flag
    // follows without a reload here.
    seedDevice();
    EXPECT_TRUE(service->deviceHelper->setCostAccountingEnabled(true));
    EXPECT_TRUE(service->device->costAccountingEnabled);
}

TEST_F(DbServiceDevice, LogoIsLoadedFromAnExistingFileOnly) {
    Device device = seedDevice();
    const QString path = env.file("logo.png");
    writeAll(path, "PNGDATA");
    device.logo = path;
    service->deviceHelper->updateDevice(device);
    EXPECT_EQ(service->logo, QByteArray("PNGDATA"));
    QFile::remove(path);
    service->initDevice();
    EXPECT_EQ(service->logo, QByteArray("PNGDATA")) << "a missing file keeps the loaded logo";
    // Taking the path away, unlike losing the file behind it, does drop the loaded bytes.
    device.logo = QString();
    service->deviceHelper->updateDevice(device);
    EXPECT_FALSE(service->logo);
}

class DbServicePrinters : public DbServiceFixture {
protected:
    // Stores a printer and returns it as created, with the id that later calls need. The result is
    // dereferenced, so the creation must succeed.
    PosPrinter printer(const char* name, bool primary) {
        PosPrinter p;
        p.name = QString::fromUtf8(name);
        p.address = QStringLiteral("queue");
        p.type = QStringLiteral("80mm");
        p.isPrimary = primary;
        return *service->posPrinterHelper->createPosPrinter(p);
    }
    // Each call is also a consistency check: the names flagged as primary must be the same, in the
    // same order, in the table and in the cache.
    QStringList primaries() {
        QStringList table, cache;
        for (const auto& p : service->posPrinterHelper->getAvailablePrinters()) if (p.isPrimary) table << p.name;
        for (const auto& p : service->printers) if (p.isPrimary) cache << p.name;
        EXPECT_EQ(table, cache) << "table and cache agree";
        return table;
    }
};

TEST_F(DbServicePrinters, AtMostOnePrimaryInTableAndCache) {
    printer("a", true);
    printer("b", true);
    EXPECT_EQ(primaries(), QStringList{"b"});
    PosPrinter c = printer("c", false);
    c.name = QStringLiteral("c2");
    service->posPrinterHelper->updatePosPrinter(c);
    EXPECT_EQ(primaries(), QStringList{"b"}) << "a non-primary update leaves the flags alone";

    // An id that matches no printer must leave b flagged. If the old flag were cleared regardless,
    // no printer would be primary.
    EXPECT_FALSE(service->posPrinterHelper->setPrimaryPrinter("missing"));
    EXPECT_EQ(primaries(), QStringList{"b"});
    ASSERT_TRUE(service->posPrinterHelper->setPrimaryPrinter(*c.id));
    EXPECT_EQ(primaries(), QStringList{"c2"});
    // Choosing the printer that is already primary succeeds again and does not switch its flag
    // off.
    ASSERT_TRUE(service->posPrinterHelper->setPrimaryPrinter(*c.id));
    EXPECT_EQ(primaries(), QStringList{"c2"});
    EXPECT_EQ(service->printers.size(), 3u);

    service->posPrinterHelper->deletePosPrinter(*service->posPrinterHelper->findPosPrinter(*c.id));
    EXPECT_TRUE(primaries().isEmpty()) << "no other printer becomes primary";
    EXPECT_EQ(service->printers.size(), 2u);
    EXPECT_TRUE(queued().isEmpty()) << "printers are device-local";
}

// Creating a primary printer also takes the flag from the current one. Were that part to outlive
// the failed insert, no printer would be primary, so both must stand or fall together, in the
// cache as well.
TEST_F(DbServicePrinters, FailedPrimaryWriteKeepsTheOldPrimary) {
    PosPrinter a = printer("a", true);
    PosPrinter clash;
    clash.id = a.id;  // the same key: the insert fails
    clash.name = QStringLiteral("clash");
    clash.address = QStringLiteral("queue");
    clash.type = QStringLiteral("A4");
    clash.isPrimary = true;
    EXPECT_ANY_THROW(service->posPrinterHelper->createPosPrinter(clash));
    EXPECT_EQ(primaries(), QStringList{"a"});
}

}  // namespace
}  // namespace korvi::test
