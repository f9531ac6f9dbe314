// The fixed-asset defaults: the two disposal accounts chosen among the chart and written on a
// copy of the device row by a user holding "suppliers"; the rest of the row stays as it was.
#include "korvi_pos/screens/fixed_assets/fixed_assets_defaults_state.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"

namespace korvi::test {
namespace {

class FixedAssetsDefaults : public FixedAssetFixture {
protected:
    void open(FixedAssetsDefaultsState& state) {
        state.setClock([] { return DateTime::fromCivil(2025, 7, 4, 9, 5, 7); });
        state.setProviderObject(&provider);
        ASSERT_FALSE(state.loading());
    }
    Json deviceRow() { return *db().queryOne("SELECT * FROM device"); }
};

TEST_F(FixedAssetsDefaults, SaveNeedsBothAccountsAndTheRightAndKeepsTheRestOfTheRow) {
    logIn();
    FixedAssetsDefaultsState state;
    open(state);
    // Only posting accounts are offered: a group takes no lines.
    qsizetype posting = 0;
    for (const SeedAccount& seed : kDefaultChartOfAccounts) posting += seed.isPrimary ? 0 : 1;
    EXPECT_EQ(state.accountMaps().size(), posting);
    EXPECT_EQ(state.accountMaps().first().toMap()[QStringLiteral("accountNo")], QStringLiteral("1101"));
    state.chooseGain(idOf("41"));  // a group is not taken
    EXPECT_FALSE(state.gain());
    EXPECT_FALSE(state.loss());
    EXPECT_FALSE(state.canSave());
    state.chooseGain(idOf("4101"));
    EXPECT_FALSE(state.canSave());
    EXPECT_FALSE(state.save());
    // One account for both is allowed.
    state.chooseLoss(idOf("4101"));
    EXPECT_TRUE(state.canSave());
    state.chooseLoss(QString());
    EXPECT_FALSE(state.canSave());
    state.chooseLoss(idOf("5111"));
    EXPECT_FALSE(state.stored()) << "chosen, not yet saved: the note asking for them stays";

    // The counters and e-invoice columns as another part of the program left them.
    ASSERT_TRUE(service->deviceHelper->updateZatcaCredentials({{"uuid", "zatca-uuid"}, {"taxNo", "300000000000003"}}));
    service->device = service->deviceHelper->getDevice();
    service->device->currentSell = QStringLiteral("000000042");
    db().execute("UPDATE device SET currentSell = '000000042'");
    Json before = deviceRow();

    ASSERT_TRUE(state.save());
    EXPECT_EQ(state.savedAt(), QStringLiteral("09:05:07"));
    EXPECT_TRUE(state.stored()) << "saved: the note asking for the accounts goes";
    EXPECT_FALSE(state.saving());
    Json after = deviceRow();
    EXPECT_EQ(after["gainOnDisposalAccountId"], idOf("4101").toStdString());
    EXPECT_EQ(after["lossOnDisposalAccountId"], idOf("5111").toStdString());
    EXPECT_EQ(service->device->lossOnDisposalAccountId, idOf("5111"));
    for (const char* changed : {"gainOnDisposalAccountId", "lossOnDisposalAccountId", "lastModified", "syncStatus"}) {
        before.erase(changed);
        after.erase(changed);
    }
    EXPECT_EQ(after, before);

    // Opened again, the stored choice is preselected; an account gone from the chart is not.
    db().execute("DELETE FROM accounts WHERE accountNo = '5111'");
    FixedAssetsDefaultsState again;
    open(again);
    EXPECT_EQ(again.gainAccountMap()[QStringLiteral("accountNo")], QStringLiteral("4101"));
    EXPECT_FALSE(again.loss());
    EXPECT_FALSE(again.stored()) << "one of the two is gone: the note is back";
}

TEST_F(FixedAssetsDefaults, WithoutTheRightOrWhenTheWriteFailsNothingChanges) {
    FixedAssetsDefaultsState state;
    open(state);
    state.chooseGain(idOf("4101"));
    state.chooseLoss(idOf("5111"));
    EXPECT_FALSE(state.canSave());  // nobody signed in
    EXPECT_FALSE(state.save());
    provider.setUser(service->userHelper->createUser(makeUser(QStringLiteral("clerk"))));
    EXPECT_FALSE(state.canSave());
    EXPECT_FALSE(state.save());
    EXPECT_EQ(state.error(), QStringLiteral("This needs a signed-in user with the suppliers permission"));
    EXPECT_TRUE(deviceRow()["gainOnDisposalAccountId"].is_null());

    logIn();
    EXPECT_TRUE(state.canSave());
    db().execute("CREATE TRIGGER refuse_device BEFORE UPDATE ON device BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    EXPECT_FALSE(state.save());
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(state.error(), QStringLiteral("Error saving"));
    EXPECT_TRUE(state.savedAt().isEmpty());
    EXPECT_FALSE(state.stored());
    EXPECT_TRUE(state.canSave());
    // The cached row was not touched either.
    EXPECT_FALSE(service->device->gainOnDisposalAccountId.has_value());
    db().execute("DROP TRIGGER refuse_device");
    EXPECT_TRUE(state.save());
    EXPECT_TRUE(state.error().isEmpty());
}

}  // namespace
}  // namespace korvi::test
