// The count sheet's rules on a real database: the first draft, counts stored as typed (the last
// text typed wins), the filter and search in SQL, the variance texts, failures shown, the post.
#include "tests/stocktake_screens/stocktake_sheet_fixture.h"

#include "korvi_shared/catalog/stocktake_helper.h"

#include <QTimer>

namespace korvi::test {
namespace {

// The items are added out of name order, so the sheet's sorting is visible: Alpha is row 0, Bravo
// row 1, Charlie row 2. Bravo, with stock 12 and cost 3, is the one most tests count. The percent
// sign in Charlie's name serves the search test.
class StocktakeSheet : public StocktakeSheetFixture {
protected:
    void SetUp() override {
        StocktakeSheetFixture::SetUp();
        addItem(QStringLiteral("b"), QStringLiteral("Bravo"), 12, {{QStringLiteral("b-u"), 1, {}, 3}});
        addItem(QStringLiteral("a"), QStringLiteral("Alpha"), 0);
        addItem(QStringLiteral("c"), QStringLiteral("Charlie 50%"), 4);
    }
};

TEST_F(StocktakeSheet, FreshDatabaseGetsOneDraftWithEveryItemByName) {
    auto sheet = openSheet();
    EXPECT_FALSE(sheet->loading());
    EXPECT_EQ(names(*sheet), (QStringList{"Alpha", "Bravo", "Charlie 50%"}));
    EXPECT_EQ(sheet->progressText(), QStringLiteral("0 / 3"));
    EXPECT_FALSE(sheet->canPost());
    // Opening the sheet is enough to create the draft, and it creates just one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM stocktakes"), 1);

    // Leaving and coming back continues the same draft with its counts; a later item stays out.
    sheet->setCount(lineId(*sheet, 1), QStringLiteral("7"));
    const auto id = sheet->stocktakeId();
    // Delta is added when the draft already has its lines, so the total stays at 3.
    addItem(QStringLiteral("d"), QStringLiteral("Delta"), 1);
    auto again = openSheet();
    EXPECT_EQ(again->stocktakeId(), id);
    EXPECT_EQ(again->progressText(), QStringLiteral("1 / 3"));
    // A new sheet builds the field's text from the stored number, so the typed "7" comes back as
    // "7.0".
    EXPECT_EQ(role(*again, 1, StocktakeLineModel::FieldTextRole).toString(), QStringLiteral("7.0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM stocktakes"), 1);
}

// The line keeps the item's Arabic name; the sheet shows the English one in an English interface.
TEST_F(StocktakeSheet, ItemsAreNamedInTheInterfacesLanguage) {
    db().execute("UPDATE items SET name = 'ألفا', nameEn = 'Alpha' WHERE name = 'Alpha'");
    for (const auto& [language, first] : {std::pair{"en", "Alpha"}, std::pair{"ar", "ألفا"}}) {
        // The language is set before the sheet opens, so each pass loads the names afresh in its
        // own language.
        speak(QString::fromLatin1(language));
        auto sheet = openSheet();
        EXPECT_TRUE(names(*sheet).contains(QString::fromUtf8(first))) << language << ": " << names(*sheet).join(", ").toStdString();
    }
}

TEST_F(StocktakeSheet, TypedTextsAreStoredOrIgnored) {
    auto sheet = openSheet();
    const QString bravo = lineId(*sheet, 1);
    // The cases run in order on the same line, and each starts from what the one before it stored.
    // That is why "." and "1.2.3", which are no numbers, leave the 5 in place. Spaces around a
    // number are ignored. An empty text removes the count, while "0" is a real count and keeps the
    // line in the progress.
    const struct {
        const char* typed;
        std::optional<double> stored;
        const char* progress;
    } cases[] = {
        {"5", 5.0, "1 / 3"},       {".", 5.0, "1 / 3"},  {"1.2.3", 5.0, "1 / 3"}, {" 2.5 ", 2.5, "1 / 3"},
        {"", std::nullopt, "0 / 3"}, {"0", 0.0, "1 / 3"}, {".5", 0.5, "1 / 3"},
    };
    for (const auto& c : cases) {
        sheet->setCount(bravo, QString::fromLatin1(c.typed));
        // The value is read without waiting: with the sheet's own store, the count is in the
        // database when setCount returns.
        const Json stored = storedCount(bravo);
        if (c.stored) EXPECT_DOUBLE_EQ(stored.get<double>(), *c.stored) << c.typed;
        else EXPECT_TRUE(stored.is_null()) << c.typed;
        EXPECT_EQ(sheet->progressText(), QString::fromLatin1(c.progress)) << c.typed;
        // One counted line is enough to allow posting, and clearing the last count takes that away
        // again.
        EXPECT_EQ(sheet->canPost(), QString::fromLatin1(c.progress) != QLatin1String("0 / 3")) << c.typed;
    }
}

TEST_F(StocktakeSheet, VarianceAgainstTheQuantityWhenListed) {
    auto sheet = openSheet();
    const QString bravo = lineId(*sheet, 1);
    EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::SystemTextRole).toString(), QStringLiteral("12.0"));
    // Before anything is counted the variance is a dash, not a zero.
    EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::VarianceTextRole).toString(), QStringLiteral("\u2014"));
    // Each variance is the count minus the listed 12: 15.5 gives +3.5 and 10 gives -2.0. A gain
    // carries a plus sign; an exact match has none and is grey.
    const struct {
        const char* typed;
        const char* variance;
        const char* tone;
    } cases[] = {{"12", "0.0", "grey"}, {"15.5", "+3.5", "green"}, {"10", "-2.0", "red"}};
    for (const auto& c : cases) {
        sheet->setCount(bravo, QString::fromLatin1(c.typed));
        EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::VarianceTextRole).toString(), QString::fromLatin1(c.variance)) << c.typed;
        EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::VarianceToneRole).toString(), QString::fromLatin1(c.tone)) << c.typed;
        EXPECT_TRUE(role(*sheet, 1, StocktakeLineModel::CountedRole).toBool());
    }
}

TEST_F(StocktakeSheet, NotCountedFilterAndSearchAreAskedOfTheDatabase) {
    auto sheet = openSheet();
    sheet->setNotCountedOnly(true);
    EXPECT_EQ(sheet->lines()->rowCount(), 3);
    // The id is taken now because the row number will not hold: once counted, Bravo leaves the
    // filtered list and row 1 becomes Charlie.
    const QString bravo = lineId(*sheet, 1);
    sheet->setCount(bravo, QStringLiteral("3"));
    EXPECT_EQ(names(*sheet), (QStringList{"Alpha", "Charlie 50%"}));
    EXPECT_EQ(sheet->progressText(), QStringLiteral("1 / 3"));

    // The typed text comes back with the row once the filter is off.
    sheet->setNotCountedOnly(false);
    // Within the same sheet the text stays as it was typed, "3", and is not rebuilt from the
    // number as "3.0".
    EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::FieldTextRole).toString(), QStringLiteral("3"));

    // The search ignores case and surrounding spaces, and a text of only spaces filters nothing.
    // The SQL wildcards are taken literally: "%" finds only the name that contains one, and "_"
    // finds no name at all.
    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {{"BRA", {"Bravo"}}, {"  ", {"Alpha", "Bravo", "Charlie 50%"}}, {"50%", {"Charlie 50%"}}, {"%", {"Charlie 50%"}},
                 {"_", {}},          {"ALPHA ", {"Alpha"}}};
    for (const auto& c : cases) {
        sheet->setSearch(QString::fromLatin1(c.search));
        EXPECT_EQ(names(*sheet), c.shown) << c.search;
    }
}

TEST_F(StocktakeSheet, TheLastTextTypedIsTheStoredCount) {
    auto sheet = openSheet();
    const QString bravo = lineId(*sheet, 1);
    // The first store is slowed: the later texts must not run beside it and it must not win.
    int calls = 0;
    QStringList order;
    // The real store is fetched before it is replaced, so the slowed one can still pass its calls
    // on.
    auto real = sheet->storeOnProgramConnection();
    sheet->setCountStore([&, real](const QString& id, std::optional<double> v, std::optional<QString> unit, auto done) {
        order << (v ? QString::number(*v) : QStringLiteral("none"));
        // Only the first call waits 150 ms. If stores ran side by side, "1" would then be written
        // last and win.
        const int delay = calls++ == 0 ? 150 : 0;
        // The timer fires after this function has returned, so the inner lambda copies the id, the
        // value and the callback instead of referring to them.
        QTimer::singleShot(delay, [=] { real(id, v, unit, done); });
    });
    sheet->setCount(bravo, QStringLiteral("1"));
    sheet->setCount(bravo, QStringLiteral("12"));
    sheet->setCount(bravo, QStringLiteral("125"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedCount(bravo).is_number() && storedCount(bravo).get<double>() == 125; }, 3000));
    // These 200 ms are longer than the delay of the first store, so a late write of "1" would have
    // landed by the check below.
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(storedCount(bravo).get<double>(), 125);
    EXPECT_EQ(order, (QStringList{"1", "125"}));  // "12" was overtaken while "1" was storing
    // The variance follows the last text: 125 - 12 = 113.
    EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::VarianceTextRole).toString(), QStringLiteral("+113.0"));
}

TEST_F(StocktakeSheet, AFailedStoreMarksTheFieldAndSaysSo) {
    auto sheet = openSheet();
    const QString bravo = lineId(*sheet, 1);
    QSignalSpy notices(sheet.get(), &StocktakeSheetState::notice);
    // This store reports failure at once and writes nothing.
    sheet->setCountStore([](const QString&, std::optional<double>, std::optional<QString>, auto done) { done(false); });
    sheet->setCount(bravo, QStringLiteral("9"));
    EXPECT_TRUE(role(*sheet, 1, StocktakeLineModel::SaveFailedRole).toBool());
    // The typed text stays in the field although it was not saved, and the line does not count as
    // counted.
    EXPECT_EQ(role(*sheet, 1, StocktakeLineModel::FieldTextRole).toString(), QStringLiteral("9"));
    EXPECT_FALSE(role(*sheet, 1, StocktakeLineModel::CountedRole).toBool());
    EXPECT_EQ(sheet->progressText(), QStringLiteral("0 / 3"));
    ASSERT_EQ(notices.size(), 1);
    // A notice carries its text first and its kind second.
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("error"));

    sheet->setCountStore(sheet->storeOnProgramConnection());
    // The same text is typed again on purpose: it must be stored this time and clear the mark, not
    // be passed over as unchanged.
    sheet->setCount(bravo, QStringLiteral("9"));
    EXPECT_FALSE(role(*sheet, 1, StocktakeLineModel::SaveFailedRole).toBool());
}

TEST_F(StocktakeSheet, AFailedLoadShowsItsTextAndRetries) {
    // With the table renamed, the load's queries fail. The loaded signal still comes, which is
    // what openSheet waits for, and loading ends.
    db().execute("ALTER TABLE stocktake_lines RENAME TO stocktake_lines_away");
    auto sheet = openSheet();
    EXPECT_FALSE(sheet->loading());
    EXPECT_EQ(sheet->loadError(), QStringLiteral("Error loading data"));
    db().execute("ALTER TABLE stocktake_lines_away RENAME TO stocktake_lines");
    QSignalSpy loaded(sheet.get(), &StocktakeSheetState::loaded);
    // The same sheet loads again; it does not have to be opened anew to recover.
    sheet->load();
    if (loaded.isEmpty()) {
        ASSERT_TRUE(loaded.wait(10000));
    }
    EXPECT_TRUE(sheet->loadError().isEmpty());
    EXPECT_EQ(sheet->lineCount(), 3);
}

TEST_F(StocktakeSheet, PostingThroughTheDialogStartsTheNextDraft) {
    auto sheet = openSheet();
    const auto first = sheet->stocktakeId();
    // A count of 14 is 2 above the stock, worth 2 x 3 = 6.00 in the dialog.
    sheet->setCount(lineId(*sheet, 1), QStringLiteral("14"));  // stock 12, price 3
    QSignalSpy notices(sheet.get(), &StocktakeSheetState::notice);
    QSignalSpy posted(sheet.get(), &StocktakeSheetState::posted);
    // This spy is made after the first load, so a signal in it means the load that follows the
    // posting.
    QSignalSpy loaded(sheet.get(), &StocktakeSheetState::loaded);
    sheet->post();
    // The dialog need not be open when post() returns, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->dialog()->isOpen(); }, 5000));
    EXPECT_EQ(sheet->dialog()->adjustmentCount(), 1);
    EXPECT_EQ(sheet->dialog()->netText(), QStringLiteral("6.00"));
    sheet->dialog()->confirm();
    // A second confirm must not post again: the checks below expect one posted signal and one
    // movement for the item.
    sheet->dialog()->confirm();
    EXPECT_FALSE(sheet->canPost());
    ASSERT_TRUE(posted.wait(5000));
    // The next draft is in place only when this load has ended, so the new id and the reset
    // progress are read after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading() && loaded.size() > 0; }, 10000));
    EXPECT_EQ(posted.size(), 1);
    ASSERT_GE(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Stocktake posted: 1 adjustment"));
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("success"));
    EXPECT_DOUBLE_EQ(storedQty(QStringLiteral("b")), 14);
    EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements WHERE itemUnit = 'b'"), 1);
    EXPECT_NE(sheet->stocktakeId(), first);
    EXPECT_EQ(sheet->progressText(), QStringLiteral("0 / 3"));
    EXPECT_FALSE(sheet->dialog()->isOpen());
}

TEST_F(StocktakeSheet, ThePostRunsBesideTheLoopAndOutlivesTheSheet) {
    auto sheet = openSheet();
    const QString first = *sheet->stocktakeId();
    sheet->setCount(lineId(*sheet, 1), QStringLiteral("14"));  // stock 12, price 3: 6.00 into 124
    // The balance is noted first because the test compares the change, not the total.
    const double inventory = storedBalance("124");
    sheet->post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->dialog()->isOpen(); }, 5000));
    sheet->dialog()->confirm();
    // The dialog shows its progress while the worker posts; both of its buttons are off.
    EXPECT_TRUE(sheet->posting());
    EXPECT_TRUE(sheet->dialog()->busy());
    EXPECT_FALSE(sheet->dialog()->canConfirm());
    sheet.reset();  // the user leaves the screen
    // The sheet is gone, so there is no signal of its own to wait for. The balance of the account
    // as byNo gives it is polled instead, and the stored one is compared after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return byNo("124").balance == inventory + 6; }, 10000));
    EXPECT_DOUBLE_EQ(storedBalance("124"), inventory + 6);
    EXPECT_EQ(qstr(db().queryValue("SELECT status FROM stocktakes WHERE id = ?", Json::array({first.toStdString()}))), "posted");
    EXPECT_DOUBLE_EQ(storedQty(QStringLiteral("b")), 14);
}

TEST_F(StocktakeSheet, AFailedPostSaysSoAndKeepsTheDraft) {
    auto sheet = openSheet();
    const auto first = sheet->stocktakeId();
    sheet->setCount(lineId(*sheet, 1), QStringLiteral("14"));
    // The plan only has to be worked out for the dialog to open; the trigger acts later, when the
    // posting writes its entry.
    db().execute("CREATE TRIGGER refuse_entries BEFORE INSERT ON journal_entries BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QSignalSpy notices(sheet.get(), &StocktakeSheetState::notice);
    QSignalSpy loaded(sheet.get(), &StocktakeSheetState::loaded);
    sheet->post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->dialog()->isOpen(); }, 5000));
    sheet->dialog()->confirm();
    // After the failure the sheet loads again, so the test waits for both the notice and the end
    // of that load before it reads the state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty() && !loaded.isEmpty() && !sheet->loading(); }, 10000));
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Error saving"));
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("error"));
    EXPECT_FALSE(sheet->dialog()->isOpen());
    // The user is left with the same draft and the count still in it, ready to post again.
    EXPECT_EQ(sheet->stocktakeId(), first);
    EXPECT_EQ(sheet->progressText(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(sheet->canPost());
    // The stock was to become 14, but the refused entry undid the whole posting.
    EXPECT_DOUBLE_EQ(storedQty(QStringLiteral("b")), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 0);
}

TEST_F(StocktakeSheet, ASheetPostedElsewhereIsSaidToTheUser) {
    auto sheet = openSheet();
    const QString first = *sheet->stocktakeId();
    sheet->setCount(lineId(*sheet, 0), QStringLiteral("2"));
    sheet->post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->dialog()->isOpen(); }, 5000));
    // The sheet is posted through the helper while the dialog is open, so the dialog now confirms
    // a plan for a sheet that is no longer a draft.
    service->stocktakeHelper->postStocktake(first);  // another screen was quicker
    QSignalSpy notices(sheet.get(), &StocktakeSheetState::notice);
    sheet->dialog()->confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
    // This refusal reaches the user in its own words, not as the general "Error saving" of other
    // failures.
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("stocktake %1 is already posted").arg(first));
    EXPECT_EQ(notices[0][1].toString(), QStringLiteral("error"));
    EXPECT_DOUBLE_EQ(storedQty(QStringLiteral("a")), 2);  // applied once
}

}  // namespace
}  // namespace korvi::test
