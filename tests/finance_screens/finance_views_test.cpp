// The finance screens in a real window, in Arabic and English, driven by keys and clicks: a
// voucher saved from "/bond", the ledger list searched and an entry viewed on "/bonds", and the
// accounts tree on "/finance" opened, a sub-account added and a refused delete.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/home/home_fixture.h"
#include "tests/finance_screens/finance_view_world.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Entries of every side shape: a sale, a voucher, an opening.
void storeSampleEntries(DatabaseService& db, int count) {
    // Returns a copy of the account, and the number must be in the default chart, as the result is
    // dereferenced unchecked.
    const auto no = [&db](const char* n) { return *db.accounts.findByNo(QString::fromLatin1(n)); };
    const char* types[] = {"sale", "cash_in", "customer_payment", "opening", "manual"};
    // Counting from 1, i % 5 picks the type: entry 1 is "cash_in", entry 5 is "sale", and so on in
    // turn.
    for (int i = 1; i <= count; ++i) {
        JournalEntry e;
        e.serialNo = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
        // The remainders keep the day within 1 to 28 and the hour within 10 to 17 for any count.
        // Dates therefore wrap: entry 27 falls on 28 May and entry 28 on 1 May.
        e.date = e.createdAt = DateTime::fromCivil(2024, 5, 1 + i % 28, 10 + i % 8, 15);
        e.type = QString::fromLatin1(types[i % 5]);
        e.user = QStringLiteral("u");
        e.userName = QStringLiteral("سارة أحمد");
        const Account cash = no("12101"), sales = no("421"), vat = no("216"), equity = no("31");
        // Both shapes balance for every i. A sale debits 115 * i against 100 * i and 15 * i, so
        // entry 5 is 575 = 500 + 75; the others have one line on each side with the same amount.
        if (e.type == QLatin1String("sale"))
            e.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 115 * i),
                       JournalEntryLine::makeCredit(*sales.id, sales.name, sales.accountNo, 100 * i),
                       JournalEntryLine::makeCredit(*vat.id, vat.name, vat.accountNo, 15 * i)};
        else
            e.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 50.5 * i),
                       JournalEntryLine::makeCredit(*equity.id, equity.name, equity.accountNo, 50.5 * i)};
        db.journalEntryHelper->createJournalEntry(e);
    }
}

// Each test gets its own window, database and logged-in user, in the language given as the
// parameter. Input goes in as clicks and keys through `kit`, and results are read from QML items
// by object name, from the screens' state objects, or from the database. Clicks and key presses
// take effect through the event loop, so most checks wait for a condition instead of reading once.
class FinanceViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { prepareWorld(kit, provider, router, routes, bar); }
    // The title bar session is one object for the whole process and holds pointers to this test's
    // provider and router. It lets go here, before those members are destroyed.
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    QQuickItem* load(const char* page) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/") + QString::fromLatin1(page)));
    }
    // Both pickers contain an item called "accountField", so the search has to start from the
    // named parent.
    QObject* inside(const char* parent, const char* child) { return findObject(kit.item(QString::fromLatin1(parent)), QString::fromLatin1(child)); }
    // Keys go to whichever item has the focus, so nothing is typed until the field has it. The
    // assertions end only this helper; the calling test goes on after a failure.
    void typeInto(QQuickItem* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        kit.click(field);
        // A field inside a popup takes the focus the popup hands it.
        if (!ViewKit::waitFor([&] { return field->hasActiveFocus(); }, 500)) QMetaObject::invokeMethod(field, "forceActiveFocus");
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->hasActiveFocus(); }));
        kit.type(text);
    }
    qint64 count(const char* sql) { return kit.database().database().queryValue(sql).get<qint64>(); }
    const Account& account(const char* no) { return *kit.database().accounts.findByNo(QString::fromLatin1(no)); }

    ViewKit kit{QString::fromLatin1(GetParam()), 1400, 1000};
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    // The router asks for the user on each call, so a later login or logout is seen; null means
    // nobody is logged in.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

TEST_P(FinanceViewTest, AVoucherIsTypedAndSaved) {
    ASSERT_TRUE(load("BondScreen.qml"));
    typeInto(qobject_cast<QQuickItem*>(inside("fromPicker", "accountField")), QStringLiteral("12101"));
    // Return takes the account matching the typed number.
    kit.key(Qt::Key_Return);
    typeInto(qobject_cast<QQuickItem*>(inside("toPicker", "accountField")), QStringLiteral("12201"));
    kit.key(Qt::Key_Return);
    QObject* state = kit.object(QStringLiteral("voucherState"));
    ASSERT_TRUE(state);
    // Read from the state rather than from the field, to show that the choice got past the text
    // box.
    EXPECT_EQ(state->property("fromAccount").toMap()[QStringLiteral("accountNo")], QStringLiteral("12101"));
    EXPECT_EQ(state->property("toAccount").toMap()[QStringLiteral("accountNo")], QStringLiteral("12201"));
    // Typed as written: the field's text is selected on focus and "1000" is one thousand.
    QQuickItem* amount = kit.item(QStringLiteral("amountField"));
    typeInto(amount, QStringLiteral("1000"));
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("1,000"));
    // Typing goes on after the separator was inserted, so the cursor must have stayed at the end:
    // "1,000" becomes "1,000.5".
    kit.type(QStringLiteral(".5"));
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("1,000.5"));
    // The warning only informs: the save further down goes through all the same.
    EXPECT_TRUE(kit.item(QStringLiteral("balanceWarning"))->isVisible());  // the cash box holds 0
    // The preview's cells start where their heads start, in either direction: the number apart
    // from the name, each amount under its own head.
    QQuickItem* heads = kit.item(QStringLiteral("previewRow_0"));
    ASSERT_TRUE(heads && kit.item(QStringLiteral("previewRow_2")));
    for (const char* name : {"previewRow_1", "previewRow_2"}) {
        const QList<QQuickItem*> cells = kit.item(QString::fromLatin1(name))->childItems();
        // The cells are compared by index below, so a row of another length has to stop the test
        // here.
        ASSERT_EQ(cells.size(), heads->childItems().size());
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i]->property("effectiveHorizontalAlignment"), heads->childItems()[i]->property("effectiveHorizontalAlignment"))
                << name << " cell " << i;
    }
    ASSERT_TRUE(kit.click(QStringLiteral("saveButton")));
    // The click only starts the save; the row in the database shows that it is done.
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM journal_entries") == 1; }));
    EXPECT_EQ(kit.database().database().queryValue("SELECT type FROM journal_entries").get<std::string>(), "cash_transfer");
    EXPECT_TRUE(bar.isShown());
    // The device was created with the serial 000000000, so the first voucher takes the next one.
    EXPECT_TRUE(bar.text().contains(QStringLiteral("000000001")));
    // A saved voucher leaves the form cleared for the next.
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("0.00"));

    // The compound kind: its own form, "Save & Print" gone.
    ASSERT_TRUE(kit.click(QStringLiteral("chip_compound")));
    EXPECT_FALSE(kit.item(QStringLiteral("saveAndPrintButton"))->isVisible());
    // A compound entry starts with two lines, numbered 0 and 1, so the line added below is number
    // 2.
    EXPECT_TRUE(kit.item(QStringLiteral("lineDebit_1"))->isVisible());
    ASSERT_TRUE(kit.click(QStringLiteral("addLineButton")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("lineDebit_2")) != nullptr; }));
}

TEST_P(FinanceViewTest, ADepositFromAnEquityAccountAndACompoundEntryOfThreeLines) {
    ASSERT_TRUE(load("BondScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("chip_deposit")));
    typeInto(qobject_cast<QQuickItem*>(inside("fromPicker", "accountField")), QStringLiteral("31"));
    kit.key(Qt::Key_Return);
    typeInto(qobject_cast<QQuickItem*>(inside("toPicker", "accountField")), QStringLiteral("12101"));
    kit.key(Qt::Key_Return);
    typeInto(kit.item(QStringLiteral("amountField")), QStringLiteral("1000"));
    ASSERT_TRUE(kit.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM journal_entries WHERE type = 'cash_in'") == 1; }));

    ASSERT_TRUE(kit.click(QStringLiteral("chip_compound")));
    // Two lines are there from the start; the third is needed for the second credit.
    ASSERT_TRUE(kit.click(QStringLiteral("addLineButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("linePicker_2")) != nullptr; }));
    const struct {
        const char* account;
        const char* field;
        const char* amount;
    } lines[] = {{"12101", "lineDebit_0", "10000"}, {"12201", "lineCredit_1", "6000"}, {"31", "lineCredit_2", "4000"}};
    // One debit of 10000 against credits of 6000 and 4000, so the two sides meet only when the
    // last amount is in.
    for (int i = 0; i < 3; ++i) {
        typeInto(qobject_cast<QQuickItem*>(findObject(kit.item(QStringLiteral("linePicker_%1").arg(i)), QStringLiteral("accountField"))),
                 QString::fromLatin1(lines[i].account));
        kit.key(Qt::Key_Return);
        typeInto(kit.item(QString::fromLatin1(lines[i].field)), QString::fromLatin1(lines[i].amount));
    }
    // The button follows the typed amounts with a delay, and a click while it is disabled would do
    // nothing.
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("saveButton"))->isEnabled(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM journal_entries WHERE type = 'manual'") == 1; }));
    // The wait above has made sure that there is exactly one manual entry, so the inner query
    // yields a single id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines WHERE journalEntryId = (SELECT id FROM journal_entries WHERE type = 'manual')"), 3);
}

// At the size the program's window opens with, the save buttons are in sight without scrolling,
// for a voucher and for a compound entry of many lines alike.
TEST_P(FinanceViewTest, TheSaveButtonsStayInTheWindowAtTheOpeningSize) {
    // Resized before the page is loaded, so the first layout is already made for the small window.
    kit.view().resize(1280, 720);
    ASSERT_TRUE(load("BondScreen.qml"));
    // True only when the whole button lies inside the window, in scene coordinates. A missing,
    // hidden or partly cut-off button gives false.
    const auto inWindow = [&](const char* name) {
        QQuickItem* button = kit.item(QString::fromLatin1(name));
        if (!button || !button->isVisible()) return false;
        const QRectF drawn = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        return QRectF(0, 0, kit.view().width(), kit.view().height()).contains(drawn);
    };
    // Gives the layout time to settle before positions are read.
    QTest::qWait(50);
    EXPECT_TRUE(inWindow("saveAndPrintButton"));
    EXPECT_TRUE(inWindow("saveButton"));
    // Lines until the form runs past the window's bottom edge: the form scrolls, the buttons stay.
    ASSERT_TRUE(kit.click(QStringLiteral("chip_compound")));
    QQuickItem* lastLine = nullptr;
    for (int line = 2; line < 30; ++line) {
        ASSERT_TRUE(kit.click(QStringLiteral("addLineButton")));
        // Assigns and tests in one step: `lastLine` stays null until the new line has been
        // created, then points to it for the position check.
        ASSERT_TRUE(ViewKit::waitFor([&] { return (lastLine = kit.item(QStringLiteral("lineDebit_%1").arg(line))) != nullptr; }));
        QTest::qWait(20);
        if (lastLine->mapToScene(QPointF(0, 0)).y() > kit.view().height()) break;
    }
    // Makes sure that the loop ended because the form had outgrown the window and not at its
    // bound; otherwise the check below would say nothing about scrolling.
    ASSERT_GT(lastLine->mapToScene(QPointF(0, 0)).y(), kit.view().height());
    EXPECT_TRUE(inWindow("saveButton"));
}

TEST_P(FinanceViewTest, TheLedgerListIsSearchedAndAnEntryViewed) {
    JournalEntryHelper& journal = *kit.database().journalEntryHelper;
    // Thirteen entries, one per day from 1 to 13 May, with equal amounts and accounts. Only the
    // last has the type "cash_in", so a type filter and a search can each single it out by its
    // serial.
    for (int i = 1; i <= 13; ++i) {
        JournalEntry e;
        e.serialNo = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
        e.date = e.createdAt = DateTime::fromCivil(2024, 5, i, 10);
        e.type = i == 13 ? QStringLiteral("cash_in") : QStringLiteral("manual");
        e.user = QStringLiteral("u");
        e.userName = QStringLiteral("Mona");
        e.lines = {JournalEntryLine::makeDebit(*account("12101").id, account("12101").name, QStringLiteral("12101"), 10),
                   JournalEntryLine::makeCredit(*account("31").id, account("31").name, QStringLiteral("31"), 10)};
        ASSERT_TRUE(journal.createJournalEntry(e));
    }
    ASSERT_TRUE(load("BondsScreen.qml"));
    // Row 11 is the twelfth. A page holds twelve rows, so thirteen entries need a second page and
    // the paginator shows.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("bondRow_11")) != nullptr; }));
    EXPECT_TRUE(kit.item(QStringLiteral("bondsPaginator"))->isVisible());
    // Matches entry 13 by its type alone: accounts, user name and amounts are the same in all
    // thirteen.
    typeInto(kit.item(QStringLiteral("searchField")), QStringLiteral("cash"));
    QObject* list = kit.object(QStringLiteral("vouchersListState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("total").toInt() == 1; })) << list->property("searchText").toString().toStdString() << " " << list->property("total").toInt();
    // The total can change before the rows do, so the old rows are given time to go.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* row = kit.item(QStringLiteral("bondRow_0"));
        return kit.item(QStringLiteral("bondRow_1")) == nullptr && row && row->isVisible() &&
               row->property("modelData").toMap()[QStringLiteral("serialNo")] == QStringLiteral("000000013");
    }));
    // Type, range, order and page, each through its control.
    const auto shows = [&](int total, const char* firstSerial) {
        return ViewKit::waitFor([&] {
            QQuickItem* row = kit.item(QStringLiteral("bondRow_0"));
            return list->property("total").toInt() == total && !list->property("loading").toBool() && row &&
                   row->property("modelData").toMap()[QStringLiteral("serialNo")] == QString::fromLatin1(firstSerial);
        });
    };
    // Typing an empty string only moves the focus into the field; the two keys below select the
    // old text and delete it.
    typeInto(kit.item(QStringLiteral("searchField")), QString());
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.key(Qt::Key_Backspace);
    ASSERT_TRUE(shows(13, "000000013"));
    QQuickItem* type = kit.item(QStringLiteral("typeFilter"));
    // Focused directly instead of clicked, so that the arrow keys change the choice without
    // opening the list.
    QMetaObject::invokeMethod(type, "forceActiveFocus");
    kit.key(Qt::Key_Down);  // "cash_in"
    EXPECT_TRUE(shows(1, "000000013"));
    kit.key(Qt::Key_Up);  // all types again
    EXPECT_TRUE(shows(13, "000000013"));
    ASSERT_TRUE(kit.click(QStringLiteral("rangeButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("firstDayField")) && kit.item(QStringLiteral("firstDayField"))->isVisible(); }));
    QQuickItem* first = kit.item(QStringLiteral("firstDayField"));
    QQuickItem* last = kit.item(QStringLiteral("lastDayField"));
    // The dates are set as properties; this step is about the range and not about typing into the
    // fields.
    first->setProperty("text", QStringLiteral("2024-05-03"));
    last->setProperty("text", QStringLiteral("2024-05-05"));
    ASSERT_TRUE(kit.click(QStringLiteral("rangeOk")));
    // Both ends count: 3, 4 and 5 May make three entries, and with the newest first the list
    // starts at 000000005.
    EXPECT_TRUE(shows(3, "000000005"));
    // Day before month, without leading zeros or the year.
    EXPECT_EQ(kit.item(QStringLiteral("rangeButton"))->property("text").toString(), QStringLiteral("3/5 - 5/5"));
    ASSERT_TRUE(kit.click(QStringLiteral("clearRangeButton")));
    EXPECT_TRUE(shows(13, "000000013"));
    QMetaObject::invokeMethod(kit.item(QStringLiteral("orderChoice")), "forceActiveFocus");
    kit.key(Qt::Key_Down);  // oldest first
    EXPECT_TRUE(shows(13, "000000001"));
    ASSERT_TRUE(kit.click(QStringLiteral("page_2")));
    // Oldest first puts serials 1 to 12 on the first page, so the thirteenth stands alone on the
    // second.
    EXPECT_TRUE(shows(13, "000000013"));
    // Searched while page 2 is selected. The single match belongs on page 1, so a new search must
    // also return to the first page or the list would look empty.
    typeInto(kit.item(QStringLiteral("searchField")), QStringLiteral("cash"));
    ASSERT_TRUE(shows(1, "000000013"));

    ASSERT_TRUE(kit.click(QStringLiteral("viewButton_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("viewSerial")) && kit.item(QStringLiteral("viewSerial"))->isVisible(); }));
    EXPECT_EQ(kit.item(QStringLiteral("viewSerial"))->property("text").toString(), QStringLiteral("000000013"));
    // The expected word comes from the running locale, so the check holds in both languages.
    EXPECT_TRUE(kit.item(QStringLiteral("balanceMark"))->property("text").toString().contains(kit.locale().s().balancedShort()));
    // The folder picker is the platform's; its answer goes to the dialog's state.
    QTemporaryDir folder;
    // Calls the state directly with a folder, taking the place of the platform's picker. The file
    // name is built from the entry's serial.
    QMetaObject::invokeMethod(kit.object(QStringLiteral("journalEntryViewState")), "downloadFromView",
                              Q_ARG(QUrl, QUrl::fromLocalFile(folder.path())));
    EXPECT_TRUE(ViewKit::waitFor([&] { return QFile::exists(folder.filePath(QStringLiteral("journal_entry_000000013.pdf"))); }));
    ASSERT_TRUE(kit.click(QStringLiteral("printButton")));  // no printer: the amber note
    // The expected text is the same Arabic wording whichever language the test runs in.
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("viewMessage"))->property("text").toString() == QStringLiteral("لم يتم إعداد طابعة"); }));
}

TEST_P(FinanceViewTest, TheTreeOpensAddsAndRefusesADelete) {
    // A zero-balance leaf that journal lines name: the row offers delete, the store refuses.
    Account used;
    used.id = QStringLiteral("used");
    used.accountNo = QStringLiteral("12102");
    used.name = QStringLiteral("Old till");
    used.parentNo = QStringLiteral("121");
    used.type = QStringLiteral("debtor");
    used.subType = QStringLiteral("budget");
    ASSERT_TRUE(kit.database().accountHelper->createAccount(used));
    // A copy that differs in id, number and name. No journal line names it, so its deletion at the
    // end is expected to succeed.
    Account unused = used;
    unused.id = QStringLiteral("unused");
    unused.accountNo = QStringLiteral("12103");
    unused.name = QStringLiteral("Spare till");
    ASSERT_TRUE(kit.database().accountHelper->createAccount(unused));
    JournalEntryHelper& journal = *kit.database().journalEntryHelper;
    // The first pass debits "used" by 5, the second credits it by 5: its balance is 0 again, but
    // two entries still name it. The serials differ because the entries are stored as two separate
    // ones.
    for (bool back : {false, true}) {
        JournalEntry e;
        e.serialNo = back ? QStringLiteral("000000002") : QStringLiteral("000000001");
        e.date = e.createdAt = DateTime::now();
        e.type = QStringLiteral("manual");
        e.user = e.userName = QStringLiteral("Mona");
        const Account& till = account("12101");
        e.lines = {JournalEntryLine::makeDebit(back ? *till.id : QStringLiteral("used"), QStringLiteral("x"), QStringLiteral("x"), 5),
                   JournalEntryLine::makeCredit(back ? QStringLiteral("used") : *till.id, QStringLiteral("x"), QStringLiteral("x"), 5)};
        ASSERT_TRUE(journal.createJournalEntry(e));
    }

    ASSERT_TRUE(load("FinanceScreen.qml"));
    // Rows and their buttons carry the account number in their object names and exist only while
    // shown, so each level is waited for before the next click.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_1")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_1")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_12")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_12")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("add_121")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("add_121")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("accountNameField")) && kit.item(QStringLiteral("accountNameField"))->isVisible(); }));
    EXPECT_EQ(kit.item(QStringLiteral("accountDialogTitle"))->property("text").toString(), kit.locale().s().addNewAccount());
    // 12102 was created above, so the number reserved for it is not proposed and the usual
    // three-digit numbering starts at 001.
    EXPECT_EQ(kit.item(QStringLiteral("accountNoField"))->property("text").toString(), QStringLiteral("121001"));
    typeInto(kit.item(QStringLiteral("accountNameField")), QStringLiteral("Till 2"));
    typeInto(kit.item(QStringLiteral("openingField")), QStringLiteral("50"));  // as written, wherever the click lands
    ASSERT_TRUE(kit.click(QStringLiteral("saveAccount")));
    // Once the row is stored, the account in memory can be read for its balance.
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM accounts WHERE accountNo = '121001'") == 1; }));
    EXPECT_DOUBLE_EQ(account("121001").balance, 50);
    // Adding a child does not open its parent, so "121" is opened by hand before the new row is
    // looked for.
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_121")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_121001")) != nullptr; }));
    EXPECT_EQ(kit.item(QStringLiteral("balance_121001"))->property("shown").toString(), QStringLiteral("50.00"));
    EXPECT_EQ(kit.item(QStringLiteral("delete_121001")), nullptr);  // a balance: no delete offered

    // Offered because the balance is zero; the journal entries come into play only when the store
    // is asked.
    ASSERT_TRUE(kit.click(QStringLiteral("delete_12102")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("deleteConfirm")) && kit.item(QStringLiteral("deleteConfirm"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    // The dialog says why, rather than to try again.
    EXPECT_TRUE(ViewKit::waitFor([&] {
        // Only the end is compared, as the reason follows other text in the same message.
        return kit.object(QStringLiteral("deleteMessage"))->property("text").toString().endsWith(kit.locale().s().accountHasEntries());
    })) << kit.object(QStringLiteral("deleteMessage"))->property("text").toString().toStdString();
    EXPECT_TRUE(ViewKit::waitFor([&] { return bar.isShown() && bar.text().contains(kit.locale().s().accountHasEntries()); }, 4000))
        << bar.text().toStdString();
    // The refusal must leave the account in the database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE id = 'used'"), 1);
    // The dialog has to be gone before the next click, which is meant for a button in the tree
    // behind it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.item(QStringLiteral("deleteConfirm")) || !kit.item(QStringLiteral("deleteConfirm"))->isVisible(); }));

    // Edit the new account: its number stays, its name changes.
    ASSERT_TRUE(kit.click(QStringLiteral("edit_121001")));
    QQuickItem* name = kit.item(QStringLiteral("accountNameField"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return name->isVisible(); }));
    EXPECT_EQ(kit.item(QStringLiteral("accountDialogTitle"))->property("text").toString(), kit.locale().s().editAccount());
    // The empty text only focuses the field. End then drops any selection and puts the cursor
    // after "Till 2", so that " B" is appended and does not replace the name.
    typeInto(name, QString());
    kit.key(Qt::Key_End);
    kit.type(QStringLiteral(" B"));
    ASSERT_TRUE(kit.click(QStringLiteral("saveAccount")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM accounts WHERE accountNo = '121001' AND name = 'Till 2 B'") == 1; }));

    // An unused zero-balance leaf goes.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("delete_12103")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("delete_12103")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("deleteConfirm")) && kit.item(QStringLiteral("deleteConfirm"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM accounts WHERE accountNo = '12103'") == 0; }));
    // The database row goes first and the tree follows, so the two are waited for separately.
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_12103")) == nullptr; }, 4000));
}

// Runs every test of the suite twice, left to right in English and right to left in Arabic.
INSTANTIATE_TEST_SUITE_P(Languages, FinanceViewTest, ::testing::Values("en", "ar"));

// One window over its own database, for one language; the title bar lets go of it at the end.
struct World {
    // The body runs when all members are built, those declared further down included, so the
    // references it passes on are ready.
    explicit World(const char* language) : kit(QString::fromLatin1(language), 1280, 800) {
        prepareWorld(kit, provider, router, table, bar);
    }
    // Runs before the members are destroyed, so the shared title bar session never keeps pointers
    // to a dead provider or router.
    ~World() { TitleBarSession::instance().attach(nullptr, nullptr); }
    ViewKit kit;
    AppProvider provider;
    MessageBarModel bar;
    RouteTable table = everyRouteHasAPage();
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

// scripts/screens finance: the three routes with data, the entry view and the add dialog open,
// in Arabic and in English.
TEST(Screens, RenderFinanceScreens) {
    // Without an output folder there is nothing to render, so an ordinary test run skips this.
    const QString outDir = screensDir(QStringLiteral("finance"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens finance renders the finance screens";
    for (const char* language : {"ar", "en"}) {
        const auto shoot = [&](ViewKit& kit, const char* name) {
            // Leaves time for loading and animations to finish, so that the picture is not taken
            // halfway.
            QTest::qWait(700);
            // The screen and the language make up the name, as in finance-bonds-ar.png, so the two
            // passes do not overwrite each other.
            EXPECT_TRUE(kit.view().grabWindow().save(
                QDir(outDir).filePath(QStringLiteral("finance-%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
        };
        const auto page = [](const char* qml) { return QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/") + QString::fromLatin1(qml)); };
        {
            // Each block has a World of its own that ends with the block. The next one attaches to
            // the title bar only after this one has let go, and starts with an empty journal.
            World world(language);
            ViewKit& kit = world.kit;
            // Thirty entries fill more than one page of twelve, so the paginator is in the
            // picture.
            storeSampleEntries(kit.database(), 30);
            ASSERT_TRUE(kit.load(page("BondsScreen.qml")));
            ViewKit::waitFor([&] { return kit.item(QStringLiteral("bondRow_0")) != nullptr; });
            shoot(kit, "bonds");
            kit.click(QStringLiteral("viewButton_0"));
            shoot(kit, "entry");
        }
        {
            World world(language);
            ViewKit& kit = world.kit;
            // Six entries take each of the five types at least once, so the tree has balances to
            // show.
            storeSampleEntries(kit.database(), 6);
            ASSERT_TRUE(kit.load(page("FinanceScreen.qml")));
            QObject* tree = kit.object(QStringLiteral("accountsTreeState"));
            // Parents come before their children. Opening "12" also brings up the row of "125",
            // whose add button is clicked below.
            for (const char* no : {"1", "12", "121", "5", "51"}) QMetaObject::invokeMethod(tree, "toggle", Q_ARG(QString, QString::fromLatin1(no)));
            shoot(kit, "tree");
            kit.click(QStringLiteral("add_125"));
            shoot(kit, "add-account");
        }
        {
            World world(language);
            ViewKit& kit = world.kit;
            ASSERT_TRUE(kit.load(page("BondScreen.qml")));
            QObject* voucher = kit.object(QStringLiteral("voucherState"));
            // The state is known here only as a QObject, so its methods are called by name. The
            // choose methods take the account's id, not its number.
            QMetaObject::invokeMethod(voucher, "chooseFrom", Q_ARG(QString, *kit.database().accounts.findByNo(QStringLiteral("12101"))->id));
            QMetaObject::invokeMethod(voucher, "chooseTo", Q_ARG(QString, *kit.database().accounts.findByNo(QStringLiteral("12201"))->id));
            QMetaObject::invokeMethod(voucher, "typeAmount", Q_ARG(QString, QStringLiteral("125050")));
            shoot(kit, "voucher");
            // The same page is switched to another kind instead of being loaded again, so both
            // pictures come from one window.
            QMetaObject::invokeMethod(voucher, "selectKindIndex", Q_ARG(int, 6));
            QMetaObject::invokeMethod(voucher, "addLine");
            shoot(kit, "compound");
        }
    }
}

}  // namespace
}  // namespace korvi::test
