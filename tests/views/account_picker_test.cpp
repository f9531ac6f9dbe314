/*
 * Exercises the account search and the picker's state object without a window. The search tests go
 * through found(), while the fixture tests feed AccountPickerState focus, keys and text as a field
 * would. What the picker tells its owner is read from the changed signal, whose argument is an
 * optional account, empty when the choice is gone. The signals are counted as well as read, so a
 * report too many fails a test just as a missing one does.
 */
#include "korvi_shared/views/account_picker_state.h"
#include "tests/support/interface_language.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi {
namespace {

Account account(const char* id, const char* no, const char* name, const char* subType = "budget") {
    Account a;
    a.id = QString::fromLatin1(id);
    a.accountNo = QString::fromLatin1(no);
    a.name = QString::fromUtf8(name);
    a.subType = QString::fromLatin1(subType);
    return a;
}

// Gives the matches as account numbers in the order searchAccounts() returns them, so one
// comparison covers both membership and order. The limit is 8, and an empty `allowed` set filters
// nothing.
QStringList found(const QList<Account>& accounts, const char* text, const QSet<QString>& allowed = {}) {
    QStringList out;
    for (int i : searchAccounts(accounts, QString::fromUtf8(text), allowed, 8)) out << accounts[i].accountNo;
    return out;
}

TEST(AccountPickerSearch, NumberPrefixFirstThenName) {
    const QList<Account> plain{account("1", "1101", "Cash"), account("2", "2110", "Suppliers"), account("3", "110", "Banks")};
    // 2110 holds 11 but does not begin with it, so it is left out. 1101 stays ahead of the shorter
    // 110 because that is their order in the list.
    EXPECT_EQ(found(plain, "11"), (QStringList{"1101", "110"}));
    const QList<Account> named{account("1", "1101", "Cash"), account("2", "2110", "Box 11"), account("3", "110", "Banks")};
    // 2110 now matches by its name and comes last, although it stands second in the list.
    EXPECT_EQ(found(named, "11"), (QStringList{"1101", "110", "2110"}));

    const QList<Account> mixed{account("1", "12", "Petty CASH"), account("2", "13", "Bank"), account("3", "14", "cash 14")};
    const struct { const char* text; QStringList expected; } cases[] = {
        {"  cash ", {"12", "14"}},   // case and surrounding spaces ignored
        {"14", {"14"}},              // number and name both match: listed once
        {"", {"12", "13", "14"}},
        {"zz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(mixed, c.text), c.expected) << c.text;
}

// An English interface reads the seeded names in English and finds them by those; a typed name
// is found and shown as typed.
TEST(AccountPickerSearch, SeededNamesInTheInterfaceLanguage) {
    const test::InterfaceLanguage english(QStringLiteral("en"));
    const QList<Account> chart{account("1", "512", "إيجار"), account("2", "513", "Van rental")};
    EXPECT_EQ(found(chart, "rent"), (QStringList{"512", "513"}));
    EXPECT_EQ(accountShownForm(chart[0]), QStringLiteral("512 — Rent"));
    EXPECT_EQ(accountShownForm(chart[1]), QStringLiteral("513 — Van rental"));
}

TEST(AccountPickerSearch, SubTypeFilterAndLimit) {
    QList<Account> many;
    // Numbers 500 to 509: the odd ones are trading and the even ones budget, so the filter below
    // leaves five, fewer than the limit.
    for (int i = 0; i < 10; ++i)
        many << account(QByteArray::number(i).constData(), QByteArray("50" + QByteArray::number(i)).constData(), "Expense",
                        i % 2 ? "trading" : "budget");
    EXPECT_EQ(found(many, "50").size(), 8);
    EXPECT_EQ(found(many, "50", {"trading"}), (QStringList{"501", "503", "505", "507", "509"}));
    EXPECT_EQ(found(many, "50", {}).size(), 8);  // an empty set lets everything pass
}

class AccountPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QList<Account> list;
        for (int i = 0; i < 10; ++i)
            list << account(QByteArray::number(i).constData(), QByteArray("12" + QByteArray::number(i)).constData(), "Box");
        // Ids 0 to 9 carry the numbers 120 to 129, so row 6 of the unfiltered list is account 126.
        state.setAccounts(list);
    }
    AccountPickerState state;
};

TEST_F(AccountPickerTest, KeysMoveWithinTheResultsAndEnterChooses) {
    QSignalSpy changed(&state, &AccountPickerState::changed);
    state.focusGained();
    EXPECT_TRUE(state.isOpen());
    ASSERT_EQ(state.results().size(), 8);
    // Nine presses on eight rows: the ones made at the last row move nothing but still count as
    // handled.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(state.handleKey(Qt::Key_Down));
    EXPECT_EQ(state.highlighted(), 7);  // held on the eighth row
    EXPECT_TRUE(state.handleKey(Qt::Key_Up));
    EXPECT_EQ(state.highlighted(), 6);
    EXPECT_FALSE(state.handleKey(Qt::Key_A));
    EXPECT_TRUE(state.handleKey(Qt::Key_Enter));
    ASSERT_EQ(changed.count(), 1);
    const auto chosen = changed[0][0].value<std::optional<Account>>();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->accountNo, "126");
    EXPECT_EQ(state.text(), QStringLiteral("126 — Box"));
    EXPECT_FALSE(state.isOpen());

    // A new search puts the highlight back on the first row.
    state.textEdited("12");
    EXPECT_EQ(state.highlighted(), 0);
}

TEST_F(AccountPickerTest, WithoutResultsTheKeysAreLeftToTheField) {
    state.textEdited("999");
    EXPECT_TRUE(state.results().isEmpty());
    // A false return hands the key back to the field. With no rows even Escape is not taken, so
    // the list stays open.
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter, Qt::Key_Escape}) EXPECT_FALSE(state.handleKey(key));
    EXPECT_TRUE(state.isOpen());
}

TEST_F(AccountPickerTest, TypingAfterAChoiceReportsNoAccountAtOnce) {
    QSignalSpy changed(&state, &AccountPickerState::changed);
    state.focusGained();
    state.choose(2);
    ASSERT_EQ(changed.count(), 1);
    // The text no longer equals the shown form of 122, so the choice is dropped on this very edit.
    state.textEdited(state.text() + "x");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed[1][0].value<std::optional<Account>>().has_value());
    EXPECT_FALSE(state.hasValue());
    state.textEdited("12");
    EXPECT_EQ(changed.count(), 2);  // nothing chosen any more: nothing more to tell
}

TEST_F(AccountPickerTest, ClearAndEscape) {
    QSignalSpy changed(&state, &AccountPickerState::changed);
    QSignalSpy focus(&state, &AccountPickerState::focusRequested);
    state.focusGained();
    state.choose(0);
    state.clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(state.text(), "");
    EXPECT_EQ(focus.count(), 1);
    // The emptied text matches everything again, cut to the limit of 8.
    EXPECT_EQ(state.results().size(), 8);
    state.focusGained();
    EXPECT_TRUE(state.handleKey(Qt::Key_Escape));
    EXPECT_FALSE(state.isOpen());
}

TEST_F(AccountPickerTest, RebuildsKeepOrLetGoOfTheChoice) {
    QSignalSpy changed(&state, &AccountPickerState::changed);
    state.setValue(account("3", "123", "Box", "budget"));
    EXPECT_EQ(state.text(), QStringLiteral("123 — Box"));
    EXPECT_EQ(changed.count(), 0);

    // Keeps 120 to 124, so the chosen 123 is still in the list.
    QList<Account> fewer = state.accounts().mid(0, 5);
    state.setAccounts(fewer, {"budget"});  // still passes
    EXPECT_EQ(changed.count(), 0);
    // 123 is still among these four. Its budget sub-type fails the trading filter, and that alone
    // drops the choice.
    state.setAccounts(fewer.mid(0, 4), {"trading"});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed[0][0].value<std::optional<Account>>().has_value());
}

}  // namespace
}  // namespace korvi
