// The device information, invoice options and global discount pages without a window: what the
// device row shows, the copy confirmation, the options kept apart from each other, the counter's
// limits, and the discount stored with its categories in one transaction.
#include "korvi_pos/screens/settings/device_info_state.h"
#include "korvi_pos/screens/settings/global_discount_state.h"
#include "korvi_pos/screens/settings/invoice_options_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/settings_screens/settings_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Drives the page states directly over the fixture's database, then checks both what they report
// and what was stored. A test prepares rows through changeDevice or addCategory, opens a state
// with page<>(), acts on it as the screen would, and compares the answers with service, provider
// or shared. A state opened before the device or the periods change is asked again afterwards and
// has to give the new answer without being reopened. Refused saves are followed by a look at the
// stored values, so a partial write would show.
class SettingsPagesTest : public SettingsFixture {
protected:
    // Edits a copy of the current row and stores it through updateDevice, so the fields that
    // `edit` leaves alone keep their values. A device must be present, since service->device is
    // dereferenced. A failed ASSERT leaves just this helper; the calling test runs on.
    void changeDevice(const std::function<void(Device&)>& edit) {
        Device d = *service->device;
        edit(d);
        ASSERT_TRUE(service->deviceHelper->updateDevice(d));
    }
    // `name` is read as UTF-8 because the tests pass Arabic text; the other arguments are plain
    // ASCII. The default type is one that the discount page lists, while "services" and "adds" are
    // left out there.
    Category addCategory(const char* id, const char* name, const char* type = "sellAndPurchase", const char* nameEn = "") {
        Category c;
        c.id = QString::fromLatin1(id);
        c.name = QString::fromUtf8(name);
        c.nameEn = QString::fromLatin1(nameEn);
        c.type = QString::fromLatin1(type);
        return *service->categoryHelper->createCategory(c);
    }
    // Keeps the order of the rows, so one comparison checks which rows are there and in what
    // sequence.
    static QStringList keys(const QVariantList& rows) {
        QStringList out;
        for (const QVariant& r : rows) out << r.toMap()["key"].toString();
        return out;
    }
};

TEST_F(SettingsPagesTest, DeviceInfoShowsOnlyTheFilledRowsAndTheLinkState) {
    // Blank fields come in two forms here, an empty string and a reset optional; a row such as
    // regNo or taxNo has to vanish for either.
    changeDevice([](Device& d) {
        d.shopNameEn = QString();
        d.addressEn.reset();
        d.regNo = QString();
        d.taxNo.reset();
        d.note.reset();
        d.address.reset();
        d.taxPerc = 15;
        d.closeEvery = 12;
        d.lastClosing = DateTime::fromCivil(2025, 3, 5);
        d.contacts = {};
        d.zatcaCertificate = QStringLiteral("CERT");
        d.zatcaPrivateKey.reset();
        d.zatcaLinkedAt = QStringLiteral("2025-03-05T10:00:00Z");
        d.zatcaTradeName = QStringLiteral("Rose");
    });
    auto info = page<DeviceInfoState>();
    EXPECT_FALSE(info->online()) << "no push connection: offline";
    EXPECT_EQ(keys(info->basicRows()), (QStringList{"companyName", "shopName"}));
    EXPECT_EQ(keys(info->businessRows()), (QStringList{"address", "tax"}));
    // The address row stays with a placeholder when its value is missing, unlike regNo and taxNo,
    // which drop out of the list.
    EXPECT_EQ(info->businessRows()[0].toMap()["value"], QStringLiteral("Not specified"));
    EXPECT_EQ(info->businessRows()[1].toMap()["value"], QStringLiteral("15.0%"));
    EXPECT_EQ(info->systemRows()[0].toMap()["value"], QStringLiteral("12 Months"));
    // lastClosing was set to 5 March 2025 above, yet it must not appear: the row depends on closed
    // periods, not on that field.
    EXPECT_EQ(info->systemRows()[1].toMap()["value"], QStringLiteral("Not specified")) << "no period was closed yet";
    EXPECT_FALSE(info->linked()) << "a certificate without a private key";
    // zatcaLinkedAt and zatcaTradeName are both filled in, but they stay hidden until certificate
    // and private key are both present.
    EXPECT_TRUE(info->linkedOn().isEmpty());
    EXPECT_TRUE(info->tradeName().isEmpty());
    EXPECT_TRUE(info->contacts().isEmpty());

    changeDevice([](Device& d) {
        d.zatcaPrivateKey = QStringLiteral("KEY");
        d.regNo = QStringLiteral("1010");
        d.taxNo = QStringLiteral("300000000000003");
    });
    EXPECT_TRUE(info->linked());
    // Day and month carry no leading zeros: 2025-03-05 becomes 5/3/2025.
    EXPECT_EQ(info->linkedOn(), QStringLiteral("5/3/2025"));
    EXPECT_EQ(info->tradeName(), QStringLiteral("Rose"));
    EXPECT_EQ(keys(info->businessRows()), (QStringList{"address", "regNo", "taxNo", "tax"}));
    // Index 2 is taxNo in the order checked just above.
    EXPECT_TRUE(info->businessRows()[2].toMap()["copyable"].toBool());
    // A link date that cannot be parsed gives an empty text; the keys that make the device linked
    // are untouched.
    changeDevice([](Device& d) { d.zatcaLinkedAt = QStringLiteral("yesterday"); });
    EXPECT_TRUE(info->linkedOn().isEmpty());
}

// The shop's national address is typed field by field and checked as a buyer's address is; the
// page asks for it while what is stored is not complete.
TEST_F(SettingsPagesTest, TheSellerAddressIsCheckedAndStoredFieldByField) {
    auto info = page<DeviceInfoState>();
    EXPECT_TRUE(info->sellerIncomplete());
    // The number fields drop other characters first and are then cut to length: "12a345" gives
    // 12345 and then 1234, and the dashes leave the crn. Text that is merely too short or blank is
    // kept as typed, such as "122" or a single space, because save is what judges it.
    const struct {
        const char* field;
        const char* typed;
        const char* kept;
    } typing[] = {
        {"building", "12a345", "1234"}, {"street", "King Fahd Road", "King Fahd Road"}, {"district", " ", " "},
        {"city", "Riyadh", "Riyadh"},   {"postalCode", "122", "122"},                   {"additionalNo", "98765", "9876"},
        {"crn", "1010-0100-00", "1010010000"},
    };
    for (const auto& t : typing) {
        info->setSellerField(t.field, t.typed);
        EXPECT_EQ(info->sellerFields()[t.field].toString(), t.kept) << t.field;
    }
    EXPECT_FALSE(info->saveSellerAddress());
    // Both problems are reported in one go, and the whole map is compared, so an unexpected
    // message on another field would fail too.
    EXPECT_EQ(info->sellerErrors(), (QVariantMap{{"district", "fieldRequired"}, {"postalCode", "shouldBe5Digits"}}));
    // The street was valid, but a refused save must not store the good fields on their own.
    EXPECT_FALSE(service->device->zatcaStreet.has_value()) << "nothing stored";
    info->setSellerField("district", "Al Olaya");
    info->setSellerField("postalCode", "12214");
    EXPECT_EQ(info->sellerErrors(), (QVariantMap{})) << "a field's message goes once it is typed again";
    EXPECT_TRUE(info->saveSellerAddress());
    // Asks the helper for the row instead of reading service->device, so the values are those that
    // were written.
    const Device d = *service->deviceHelper->getDevice();
    EXPECT_EQ(d.zatcaBuilding, QStringLiteral("1234"));
    EXPECT_EQ(d.zatcaStreet, QStringLiteral("King Fahd Road"));
    EXPECT_EQ(d.zatcaDistrict, QStringLiteral("Al Olaya"));
    EXPECT_EQ(d.zatcaCity, QStringLiteral("Riyadh"));
    EXPECT_EQ(d.zatcaPostalCode, QStringLiteral("12214"));
    EXPECT_EQ(d.zatcaAdditionalNo, QStringLiteral("9876"));
    EXPECT_EQ(d.zatcaCrn, QStringLiteral("1010010000"));
    EXPECT_FALSE(info->sellerIncomplete());
    EXPECT_EQ(info->message(), QStringLiteral("The shop's national address is saved"));
}

// The device row keeps the end of the newest period made, the open one (a year ahead for a shop
// set up today with 12-month periods): the page shows the end of the newest closed period.
TEST_F(SettingsPagesTest, LastClosingIsTheEndOfTheNewestClosedPeriodNotTheOpenOne) {
    changeDevice([](Device& d) { d.closeEvery = 12; });
    FinancialPeriodHelper& periods = *service->financialPeriodHelper;
    const FinancialPeriod open = periods.createDefaultFinancialPeriod();
    ASSERT_TRUE(open.endDate > DateTime::now());
    // Shows that the trap is really set: lastClosing holds the open period's future end. Without
    // this the "Not specified" below would prove nothing.
    ASSERT_TRUE(service->device->lastClosing.sameAs(open.endDate));
    auto info = page<DeviceInfoState>();
    EXPECT_EQ(info->systemRows()[1].toMap()["value"], QStringLiteral("Not specified"));

    // Closes the period on 3 January of the following year, so the end date and the closing day
    // differ and the page can be seen to show the former.
    auto addPeriod = [&](int year, const char* status) {
        FinancialPeriod p;
        p.periodName = QString::number(year);
        p.startDate = DateTime::fromCivil(year, 1, 1);
        p.endDate = DateTime::fromCivil(year, 12, 31);
        p.status = QString::fromLatin1(status);
        p.closedAt = DateTime::fromCivil(year + 1, 1, 3);
        p.createdAt = p.startDate;
        periods.insertFinancialPeriod(p);
    };
    addPeriod(2023, "locked");
    addPeriod(2024, "closed");
    // The periods were added after the page was opened, so the row is worked out when asked for.
    // Of the two, 2024 ends later: its end 31/12/2024 is shown, not its closing day 3/1/2025.
    EXPECT_EQ(info->systemRows()[1].toMap()["value"], QStringLiteral("31/12/2024"));
}

TEST_F(SettingsPagesTest, CopyingPutsTheWholeTextOnTheClipboardAndShowsTwentyCharacters) {
    auto info = page<DeviceInfoState>();
    // Exactly at the limit: 20 characters are shown whole, and one more brings the shortened form
    // with "...". The clipboard gets all 21.
    const QString twenty = QStringLiteral("30000000000000312345");
    info->copy(twenty);
    EXPECT_EQ(info->message(), QStringLiteral("Copied to clipboard: ") + twenty);
    const QString long21 = twenty + QStringLiteral("6");
    info->copy(long21);
    EXPECT_EQ(info->message(), QStringLiteral("Copied to clipboard: ") + twenty + QStringLiteral("..."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), long21);
}

TEST_F(SettingsPagesTest, InvoiceOptionsChangeOneFieldAndKeepTheOthers) {
    // These values are written first and read back at the end, so that a setter which rebuilt the
    // options instead of changing one field would be noticed.
    InvoiceOptionsDetails start;
    start.addService = true;
    start.quickPresets = {5, 10};
    start.categorizedLayout = false;
    start.globalDiscountEnabled = true;
    start.globalDiscountPercent = 7;
    start.globalDiscountCategoryIds = {QStringLiteral("c1")};
    start.kitchenPrintEnabled = false;
    provider.setInvoiceOptions(start);
    auto options = page<InvoiceOptionsState>();
    EXPECT_FALSE(options->confirmCounter(false)) << "order numbers off: the counter is not stored";
    options->setFastSellMode(true);
    // Has to come before the cases below: with order numbers off, confirmCounter refuses whatever
    // was typed.
    options->setOrderNoEnabled(true);
    // The rows build on each other. Empty text stores 1 while a typed 0 stays 0; "a4b2" keeps its
    // digits, 42. Twenty nines do not fit a qint64, whose largest value has 19 digits, so the call
    // fails and the 42 from the row before remains.
    const struct { const char* typed; qint64 stored; bool ok; } cases[] = {
        {"", 1, true}, {"0", 0, true}, {"a4b2", 42, true}, {"99999999999999999999", 42, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        options->typeCounter(QString::fromLatin1(c.typed));
        EXPECT_EQ(options->confirmCounter(false), c.ok);
        EXPECT_EQ(provider.invoiceOptions().orderNoCounter, c.stored);
    }
    // Replaces the refused number, so that this confirm has a valid text to store.
    options->typeCounter(QStringLiteral("42"));
    EXPECT_TRUE(options->confirmCounter(true));
    EXPECT_EQ(options->message(), QStringLiteral("Saved successfully"));
    options->setOrderNoEnabled(false);
    EXPECT_EQ(options->counterText(), QStringLiteral("42"));
    // Loaded from the settings store and not taken from the provider, which proves that the
    // changes were persisted and not just held in memory.
    const InvoiceOptionsDetails stored = InvoiceOptionsDetails::load(*shared);
    EXPECT_TRUE(stored.fastSellMode);
    EXPECT_FALSE(stored.orderNoEnabled);
    EXPECT_EQ(stored.orderNoCounter, 42);
    EXPECT_EQ(stored.addService, true);
    EXPECT_EQ(stored.quickPresets, (std::vector<double>{5, 10}));
    EXPECT_FALSE(stored.categorizedLayout);
    EXPECT_TRUE(stored.globalDiscountEnabled);
    EXPECT_EQ(stored.globalDiscountPercent, 7);
    EXPECT_EQ(stored.globalDiscountCategoryIds, QStringList{QStringLiteral("c1")});
    EXPECT_FALSE(stored.kitchenPrintEnabled);
}

TEST_F(SettingsPagesTest, DiscountPercentageIsKeptUntilEditedAndCheckedOnSave) {
    // Typing takes whole numbers, but a stored fraction such as 12.5 has to survive opening the
    // page and saving without an edit.
    changeDevice([](Device& d) { d.globalDiscountPerc = 12.5; });
    auto discount = page<GlobalDiscountState>();
    EXPECT_EQ(discount->percentText(), QStringLiteral("12.5"));
    ASSERT_TRUE(discount->save());
    EXPECT_EQ(service->device->globalDiscountPerc, 12.5) << "not rounded to 13";
    // Typed text ends at the first character that is not a digit and after three digits: "12.5"
    // keeps 12, not 125, and "-5" keeps nothing. Empty text saves as 0. The range is checked on
    // save, so "1234" is cut to 123 and then refused, leaving the 12 of the row before.
    const struct { const char* typed; const char* kept; bool ok; double stored; } cases[] = {
        {"100", "100", true, 100}, {"101", "101", false, 100}, {"12.5", "12", true, 12}, {"1234", "123", false, 12},
        {"", "", true, 0}, {"-5", "", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(discount->typePercent(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept));
        EXPECT_EQ(discount->save(), c.ok);
        EXPECT_EQ(service->device->globalDiscountPerc, c.stored);
        if (!c.ok) {
            EXPECT_EQ(discount->message(), QStringLiteral("Percentage must be 0–100"));
        }
    }
    // The text form does not clamp to 100; an excessive value stays visible, and save is where it
    // is refused.
    EXPECT_EQ(GlobalDiscountState::percentTextOf(QStringLiteral("125")), QStringLiteral("125"));
}

TEST_F(SettingsPagesTest, OnlyToggledCategoriesAreWrittenAndQueuedAndAFailureUndoesAll) {
    addCategory("c1", "مشروبات", "sellAndPurchase", "Drinks");
    addCategory("c2", "حلويات");
    addCategory("c3", "مخبوزات");
    addCategory("svc", "خدمات", "services");
    addCategory("add", "إضافات", "adds");
    auto discount = page<GlobalDiscountState>();
    const QVariantList listed = discount->categories();
    ASSERT_EQ(listed.size(), 3) << "services and add-ons are never listed";
    QStringList ids;
    for (const QVariant& c : listed) ids << c.toMap()["id"].toString();
    EXPECT_FALSE(ids.contains(QStringLiteral("svc")));
    // Looks c2 up by id, so the check does not depend on the order of the list.
    for (const QVariant& c : listed) {
        if (c.toMap()["id"] == QStringLiteral("c2")) {
            EXPECT_TRUE(c.toMap()["subtitle"].toString().isEmpty()) << "no English name: title only";
        }
    }
    // Forgets whatever the set-up above queued, so the next comparison sees just what the save
    // adds.
    clearQueue();
    discount->toggle(QStringLiteral("c2"));
    discount->typePercent(QStringLiteral("10"));
    ASSERT_TRUE(discount->save());
    // The comparison is exact: c1 and c3 were not toggled, so an entry for either would fail it.
    EXPECT_EQ(queued(), QStringList{QStringLiteral("categories/c2/UPDATE")});
    EXPECT_TRUE(service->categoryHelper->findCategory(QStringLiteral("c2"))->globalDiscountEnabled);
    EXPECT_EQ(service->device->globalDiscountPerc, 10);

    // A failure on the second category leaves the device row and the first category as they were.
    clearQueue();
    // RAISE(ABORT) undoes the failing statement but leaves an open transaction and its earlier
    // writes in place. The first category and the device row therefore return to their old values
    // only if the save rolls the transaction back itself.
    db().executeScript("CREATE TRIGGER refuse_c3 BEFORE UPDATE ON categories WHEN NEW.id = 'c3' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    discount->toggle(QStringLiteral("c1"));
    discount->toggle(QStringLiteral("c3"));
    discount->typePercent(QStringLiteral("20"));
    EXPECT_FALSE(discount->save());
    EXPECT_TRUE(discount->message().startsWith(QStringLiteral("Error: ")));
    // Checked twice, in the copy held by the service and in the stored row, since a rollback in
    // the database alone would leave the two apart.
    EXPECT_EQ(service->device->globalDiscountPerc, 10);
    EXPECT_EQ(service->deviceHelper->getDevice()->globalDiscountPerc, 10);
    EXPECT_FALSE(service->categoryHelper->findCategory(QStringLiteral("c1"))->globalDiscountEnabled);
    // The queue entries belong to the same transaction; one left behind would announce a change
    // that was undone.
    EXPECT_TRUE(queued().isEmpty());
    db().executeScript("DROP TRIGGER refuse_c3;");
    // Nothing is toggled or typed again: the state still holds c1, c3 and 20 from the refused
    // attempt.
    EXPECT_TRUE(discount->save()) << "the edits stay for another try";
    EXPECT_TRUE(service->categoryHelper->findCategory(QStringLiteral("c3"))->globalDiscountEnabled);
}

}  // namespace
}  // namespace korvi::test
