// The fixed-asset form's state: a new asset's defaults, the typing filters, each rule with its own
// message, what a save stores, the lock on figures a run could have depreciated, who may save,
// and what an edit keeps of the stored row.
#include "korvi_pos/screens/fixed_assets/fixed_asset_form_state.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

const DateTime kToday = DateTime::fromCivil(2026, 2, 10, 9, 30);

class FixedAssetForm : public FixedAssetFixture {
protected:
    void open(FixedAssetFormState& form, const QString& assetId = QString()) {
        form.setProviderObject(&provider);
        form.setClock([] { return kToday; });
        form.setAssetId(assetId);
        form.load();
    }
    // A valid new asset on the default chart's three fixed-asset accounts.
    void fill(FixedAssetFormState& form) {
        form.setName(QStringLiteral("  Oven  "));
        form.setCategory(QStringLiteral("Kitchen"));
        form.setCost(QStringLiteral("12000"));
        form.chooseAccount(FixedAssetFormState::AccountRole::asset, idOf("1101"));
        form.chooseAccount(FixedAssetFormState::AccountRole::accumulated, idOf("126"));
        form.chooseAccount(FixedAssetFormState::AccountRole::expense, idOf("5112"));
    }
    qint64 assets() { return count("SELECT COUNT(*) FROM fixed_assets"); }
};

TEST_F(FixedAssetForm, TypingKeepsOnlyWhatTheFieldsAccept) {
    struct Case {
        const char* typed;
        const char* amount;
        const char* digits;
    };
    const Case cases[] = {{"12.345", "12.34", "12345"}, {"12a", "12", "12"}, {"1.2.3", "1.2", "123"},
                          {".", ".", ""},             {"abc", "", ""},     {"007", "007", "007"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FixedAssetFormState::amountInput(QString::fromLatin1(c.typed)), QString::fromLatin1(c.amount)) << c.typed;
        EXPECT_EQ(FixedAssetFormState::digitsInput(QString::fromLatin1(c.typed)), QString::fromLatin1(c.digits)) << c.typed;
    }
}

TEST_F(FixedAssetForm, ANewAssetOpensWithItsDefaultsAndIsStored) {
    logIn();
    storeRun(2025, 12);  // runs never lock a new asset
    FixedAssetFormState form;
    QSignalSpy saved(&form, &FixedAssetFormState::saved);
    open(form);
    EXPECT_FALSE(form.editing());
    EXPECT_FALSE(form.locked());
    EXPECT_FALSE(form.loading());
    EXPECT_EQ(form.life(), QStringLiteral("60"));
    EXPECT_EQ(form.salvage(), QStringLiteral("0"));
    EXPECT_EQ(form.acquisitionDay(), QStringLiteral("2026-02-10"));
    EXPECT_TRUE(form.assetAccount().isEmpty());
    // Only posting accounts are offered, and a group is not taken as the asset's account.
    EXPECT_EQ(form.accounts().size(), count("SELECT COUNT(*) FROM accounts WHERE isPrimary = 0"));
    form.chooseAccount(FixedAssetFormState::AccountRole::asset, idOf("11"));
    EXPECT_TRUE(form.assetAccount().isEmpty());

    fill(form);
    form.setSalvage(QString());  // empty salvage is 0
    form.setNameEn(QStringLiteral("   "));
    form.setNotes(QStringLiteral("  "));
    form.pickDay(QStringLiteral("2025-06-03"));
    ASSERT_TRUE(form.save()) << form.error().toStdString();
    ASSERT_EQ(saved.size(), 1);
    const FixedAsset a = *service->fixedAssetHelper->findFixedAsset(saved.first().first().toString());
    EXPECT_EQ(a.name, QStringLiteral("Oven"));
    EXPECT_FALSE(a.nameEn.has_value());
    EXPECT_FALSE(a.notes.has_value());
    EXPECT_EQ(a.salvageValue, 0);
    EXPECT_EQ(a.acquisitionCost, 12000);
    EXPECT_EQ(a.usefulLifeMonths, 60);
    EXPECT_EQ(a.status, QStringLiteral("active"));
    EXPECT_EQ(a.accumulatedDepreciation, 0);
    EXPECT_EQ(a.deprExpenseAccountId, idOf("5112"));
    // Written in local form, the picked day at 00:00.
    EXPECT_FALSE(a.acquisitionDate.isUtc());
    EXPECT_TRUE(a.acquisitionDate.sameAs(DateTime::fromCivil(2025, 6, 3)));
}

TEST_F(FixedAssetForm, EachRuleHasItsOwnMessage) {
    logIn();
    const QString required = QStringLiteral("Required field");
    const QString costMessage = QStringLiteral("Acquisition cost must be greater than zero");
    const QString belowCost = QStringLiteral("Salvage value must be less than the acquisition cost");
    const QString lifeMessage = QStringLiteral("Useful life must be at least 1 month");
    using Field = QString (FixedAssetFormState::*)() const;
    struct Case {
        const char* what;
        std::function<void(FixedAssetFormState&)> change;
        Field field;  // the field whose message shows under it; none for the accounts
        QString message;
    };
    const std::vector<Case> cases = {
        {"blank name", [](auto& f) { f.setName(QStringLiteral("  ")); }, &FixedAssetFormState::nameError, required},
        {"no category", [](auto& f) { f.setCategory(QString()); }, &FixedAssetFormState::categoryError, required},
        {"no cost", [](auto& f) { f.setCost(QString()); }, &FixedAssetFormState::costError, required},
        {"cost of zero", [](auto& f) { f.setCost(QStringLiteral("0.00")); }, &FixedAssetFormState::costError, costMessage},
        {"a lone point", [](auto& f) { f.setCost(QStringLiteral(".")); }, &FixedAssetFormState::costError, costMessage},
        {"salvage equal to the cost", [](auto& f) { f.setSalvage(QStringLiteral("12000")); }, &FixedAssetFormState::salvageError, belowCost},
        {"salvage above the cost", [](auto& f) { f.setSalvage(QStringLiteral("12000.01")); }, &FixedAssetFormState::salvageError, belowCost},
        {"no life", [](auto& f) { f.setLife(QString()); }, &FixedAssetFormState::lifeError, required},
        {"a life of 0", [](auto& f) { f.setLife(QStringLiteral("0")); }, &FixedAssetFormState::lifeError, lifeMessage},
        {"no expense account", [](auto& f) { f.chooseAccount(QStringLiteral("expense"), QVariantMap{}); }, nullptr, required},
        {"one account in two roles", [this](auto& f) { f.chooseAccount(FixedAssetFormState::AccountRole::expense, idOf("1101")); },
         nullptr, QStringLiteral("Each of the three accounts must be a different account")},
    };
    for (const Case& c : cases) {
        FixedAssetFormState form;
        open(form);
        fill(form);
        c.change(form);
        EXPECT_FALSE(form.save()) << c.what;
        EXPECT_EQ(form.error(), c.message) << c.what;
        if (c.field) {
            EXPECT_EQ((form.*c.field)(), c.message) << c.what;
        }
        EXPECT_EQ(assets(), 0) << c.what;
    }
    // A life of one month is enough.
    FixedAssetFormState form;
    open(form);
    fill(form);
    form.setLife(QStringLiteral("1"));
    EXPECT_TRUE(form.save()) << form.error().toStdString();
}

TEST_F(FixedAssetForm, SavingNeedsASignedInUserHoldingSuppliers) {
    for (bool signedIn : {false, true}) {
        if (signedIn) logIn(QStringLiteral("Sami"), {QStringLiteral("sell")});
        FixedAssetFormState form;
        open(form);
        fill(form);
        EXPECT_FALSE(form.canSave());
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.error(), QStringLiteral("Saving a fixed asset needs a signed-in user with the suppliers permission"));
    }
    EXPECT_EQ(assets(), 0);
}

TEST_F(FixedAssetForm, FiguresLockOnlyWhereARunCouldHaveDepreciated) {
    logIn();
    storeRun(2025, 12);
    struct Case {
        DateTime acquired;
        bool locked;
    };
    const Case cases[] = {{DateTime::fromCivil(2024, 5, 20), true},
                          {DateTime::fromCivil(2025, 11, 30, 23), true},  // the December run took it
                          {DateTime::fromCivil(2025, 12, 1), false},      // not before December's run
                          {DateTime::fromCivil(2026, 1, 5), false}};
    for (const Case& c : cases) {
        const FixedAsset stored = store({.cost = 1000, .accumulated = 100, .acquired = c.acquired});
        FixedAssetFormState form;
        open(form, *stored.id);
        EXPECT_EQ(form.locked(), c.locked) << c.acquired.toIso();
        EXPECT_EQ(form.cost(), QStringLiteral("1000.00"));
        form.setCost(QStringLiteral("2500"));
        form.pickDay(QStringLiteral("2023-01-01"));
        form.chooseAccount(FixedAssetFormState::AccountRole::expense, idOf("5111"));
        form.setName(QStringLiteral("Oven 2"));
        ASSERT_TRUE(form.save()) << form.error().toStdString();
        const FixedAsset after = *service->fixedAssetHelper->findFixedAsset(*stored.id);
        EXPECT_EQ(after.name, QStringLiteral("Oven 2"));
        EXPECT_EQ(after.acquisitionCost, c.locked ? 1000 : 2500) << c.acquired.toIso();
        EXPECT_EQ(after.deprExpenseAccountId, c.locked ? idOf("5112") : idOf("5111"));
        EXPECT_EQ(after.acquisitionDate, c.locked ? c.acquired : DateTime::fromCivil(2023, 1, 1));
        EXPECT_EQ(after.accumulatedDepreciation, 100);
    }
}

TEST_F(FixedAssetForm, AnEditKeepsTheStoredStatusDepreciationAndDisposal) {
    logIn();
    const FixedAsset sold = store({.cost = 1000, .accumulated = 300});
    service->fixedAssetHelper->markDisposed(*sold.id, DateTime::fromCivil(2025, 3, 1), QStringLiteral("je-9"), QStringLiteral("sold"), 650.0);
    FixedAssetFormState form;
    open(form, *sold.id);
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.expenseAccount().value(QStringLiteral("id")).toString(), idOf("5112"));
    // A change stored after the form opened (a run, a peer's update) is kept, not written over.
    service->fixedAssetHelper->bumpAccumulatedDepreciation(*sold.id, 50);
    form.setNotes(QStringLiteral("kept"));
    ASSERT_TRUE(form.save()) << form.error().toStdString();
    const FixedAsset after = *service->fixedAssetHelper->findFixedAsset(*sold.id);
    EXPECT_EQ(after.status, QStringLiteral("disposed"));
    EXPECT_EQ(after.disposalJournalEntryId, QStringLiteral("je-9"));
    EXPECT_EQ(after.disposalProceeds, 650.0);
    EXPECT_EQ(after.disposalNotes, QStringLiteral("sold"));
    EXPECT_EQ(after.accumulatedDepreciation, 350);
    EXPECT_EQ(after.notes, QStringLiteral("kept"));
}

TEST_F(FixedAssetForm, ARunWhileTheFormIsOpenKeepsTheFigures) {
    logIn();
    const FixedAsset a = store({.cost = 1000, .acquired = DateTime::fromCivil(2025, 10, 2)});
    FixedAssetFormState form;
    open(form, *a.id);
    ASSERT_FALSE(form.locked());
    form.setCost(QStringLiteral("1500"));
    form.setName(QStringLiteral("Oven 2"));
    storeRun(2025, 11);
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(form.locked());
    EXPECT_EQ(form.error(), FixedAssetFormState::lockedNotice());
    EXPECT_EQ(form.cost(), QStringLiteral("1000.00"));
    EXPECT_EQ(form.name(), QStringLiteral("Oven 2"));
    EXPECT_EQ(service->fixedAssetHelper->findFixedAsset(*a.id)->acquisitionCost, 1000);
    // Saved again, the other fields go through.
    ASSERT_TRUE(form.save()) << form.error().toStdString();
    EXPECT_EQ(service->fixedAssetHelper->findFixedAsset(*a.id)->name, QStringLiteral("Oven 2"));
}

TEST_F(FixedAssetForm, AnAccountGoneFromTheChartMustBeChosenAgain) {
    logIn();
    FixedAsset a = store({});
    a.deprExpenseAccountId = QStringLiteral("gone");
    service->fixedAssetHelper->updateFixedAsset(a);
    FixedAssetFormState form;
    open(form, *a.id);
    EXPECT_TRUE(form.expenseAccount().isEmpty());
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), QStringLiteral("Required field"));
    form.chooseAccount(FixedAssetFormState::AccountRole::expense, idOf("5112"));
    EXPECT_TRUE(form.save()) << form.error().toStdString();
}

TEST_F(FixedAssetForm, AStorageFailureIsSaidAndNothingIsLost) {
    logIn();
    db().execute("CREATE TRIGGER refuse BEFORE INSERT ON fixed_assets BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    FixedAssetFormState form;
    open(form);
    fill(form);
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), QStringLiteral("The asset could not be saved. Please try again."));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->errors.back());
    EXPECT_FALSE(form.saving());
    EXPECT_EQ(form.name(), QStringLiteral("  Oven  "));
    db().execute("DROP TRIGGER refuse");
    EXPECT_TRUE(form.save());
    EXPECT_EQ(assets(), 1);
}

}  // namespace
}  // namespace korvi::test
