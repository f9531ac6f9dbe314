// The quick voucher screen's rules headless: what may be saved, the warning, the compound lines'
// editing, what a kind change keeps, the accounts each side offers, and saving one entry.
#include "korvi_pos/screens/finance/voucher_entry_state.h"
#include "tests/finance_screens/finance_fixture.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "tests/support/interface_language.h"

namespace korvi::test {
namespace {

// Drives VoucherEntryState the way the screen does: pick a kind, choose accounts, type amounts,
// then save and look at what reached the journal. The tests read the state's answers, such as
// canSave, the warning and the preview, and compare them with the stored entry and the queue.
// SetUp has a fixed order: the fixture, the login, a refresh of the state, and last an emptied
// queue, so that earlier writes are not mistaken for a test's own. A successful save resets the
// form, which is why tests that save repeatedly choose everything again each time.
class VoucherEntryTest : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        logIn();
        state.refresh();
        clearQueue();
    }
    // The result is unwrapped without a check, so the number must belong to an account already in
    // the books.
    QString id(const char* accountNo) { return *byNo(accountNo).id; }
    VoucherEntryState state{&provider};
};

// A plain TEST is enough, as both functions work on text alone and need neither books nor a login.
TEST(VoucherAmounts, AmountsTypeAsWritten) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Typed commas are dropped and the groups built anew: "1,0005" is read as 10005 and shown as
    // "10,005". Surplus decimals are cut, not rounded, so "1,234.567" ends in .56. Only the first
    // point counts, which makes "1.2.3" into "1.23", and a lone point becomes "0." so that typing
    // can go on.
    const Case cases[] = {{"1", "1"},          {"1000", "1,000"},         {"10000", "10,000"}, {"1250.5", "1,250.5"},
                          {"0.125", "0.12"},   {"1,234.567", "1,234.56"}, {"007", "7"},        {".", "0."},
                          {".5", "0.5"},       {"1.2.3", "1.23"},         {"", ""},            {"abc", ""},
                          {"1,0005", "10,005"}, {"1,00", "100"}};
    for (const Case& c : cases) EXPECT_EQ(formatMoneyInput(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_DOUBLE_EQ(readAmount(QStringLiteral("1,250.50")), 1250.5);
    EXPECT_DOUBLE_EQ(readAmount(QStringLiteral("-30")), 30);  // never negative
    // Text without a number reads as zero, which canSave then turns down like any other zero
    // amount.
    EXPECT_DOUBLE_EQ(readAmount(QStringLiteral("x")), 0);
}

TEST_F(VoucherEntryTest, KeysOneZeroZeroZeroMeanOneThousand) {
    // The field's content is selected on focus: the first key replaces it, the others follow it.
    state.typeAmount(QStringLiteral("1"));
    // Each key is added to the text as already formatted, so the state passes through "10" and
    // "100", and the comma appears with the fourth digit.
    for (const char* key : {"0", "0", "0"}) state.typeAmount(state.amountText() + QString::fromLatin1(key));
    EXPECT_EQ(state.amountText(), QStringLiteral("1,000"));
}

TEST_F(VoucherEntryTest, AThirdDecimalIsRefusedAndSaidNeverCut) {
    state.typeAmount(QStringLiteral("1,234.56"));
    // Unlike formatMoneyInput, which cuts, typeAmount rejects the whole new text and keeps the
    // previous one, so an amount cannot change unnoticed.
    state.typeAmount(QStringLiteral("1,234.567"));
    EXPECT_EQ(state.amountText(), QStringLiteral("1,234.56"));
    EXPECT_EQ(state.errorText(), QStringLiteral("Enter a valid amount"));
    // The next acceptable text also clears the error.
    state.typeAmount(QStringLiteral("1,234.5"));
    EXPECT_EQ(state.amountText(), QStringLiteral("1,234.5"));
    EXPECT_TRUE(state.errorText().isEmpty());
}

TEST_F(VoucherEntryTest, TwoAccountValidityAndTheSameAccountHint) {
    struct Case {
        const char* from;
        const char* to;
        const char* amount;
        bool canSave;
        bool same;
    };
    // The first row is valid; each of the others breaks one condition: the same account twice, a
    // zero amount, no source, no target. An empty number stands for a side left open.
    const Case cases[] = {
        {"12101", "12201", "10000", true, false},  {"12101", "12101", "10000", false, true},
        {"12101", "12201", "0", false, false},     {"", "12201", "10000", false, false},
        {"12101", "", "10000", false, false},
    };
    for (const Case& c : cases) {
        // Without the reset, a choice from the previous case could fill a side this case leaves
        // open.
        state.resetForm();
        // An empty id clears the side. The test avoids looking up an empty number, because id()
        // needs an existing account.
        state.chooseFrom(*c.from ? id(c.from) : QString());
        state.chooseTo(*c.to ? id(c.to) : QString());
        state.typeAmount(QString::fromLatin1(c.amount));
        EXPECT_EQ(state.canSave(), c.canSave) << c.from << " " << c.to << " " << c.amount;
        EXPECT_EQ(state.sameAccount(), c.same);
        if (c.same) {
            // With the same account on both sides only the hint appears, without the balance
            // warning beside it.
            EXPECT_FALSE(state.showBalanceWarning());
        }
    }
}

TEST_F(VoucherEntryTest, TheBalanceWarningComparesWithTheSourcesBalance) {
    // A creditor's balance is negative when there is something to draw on: -300 covers 250 but not
    // 350. For the debtor the positive 200 is the limit.
    const Account creditor = addAccount(QStringLiteral("21301"), QStringLiteral("21"), QStringLiteral("budget"), QStringLiteral("creditor"), -300);
    const Account debtor = addAccount(QStringLiteral("12102"), QStringLiteral("121"), QStringLiteral("budget"), QStringLiteral("debtor"), 200);
    struct Case {
        QString from;
        const char* amount;
        bool warned;
    };
    // Using up the balance exactly gives no warning; 200.01 against 200 does.
    const Case cases[] = {{*creditor.id, "250", false}, {*creditor.id, "350", true},
                          {*debtor.id, "200", false},   {*debtor.id, "200.01", true}};
    // The target is chosen once and stays while the source changes from case to case.
    state.chooseTo(id("12201"));
    for (const Case& c : cases) {
        state.chooseFrom(c.from);
        state.typeAmount(QString::fromLatin1(c.amount));
        EXPECT_EQ(state.showBalanceWarning(), c.warned) << c.amount;
        EXPECT_TRUE(state.canSave());  // a warning never blocks
    }
}

TEST_F(VoucherEntryTest, CompoundTotalsLinesAndEditing) {
    state.selectKind(VoucherKind::compound);
    ASSERT_EQ(state.compoundLines().size(), 2u);
    state.removeLine(0);  // never fewer than two
    EXPECT_EQ(state.compoundLines().size(), 2u);

    // A line holds either a debit or a credit, so whichever is typed last wins.
    state.typeLineDebit(0, QStringLiteral("30"));
    state.typeLineCredit(0, QStringLiteral("50"));
    EXPECT_EQ(state.compoundLines()[0].debit, QString());  // the credit emptied the debit
    EXPECT_EQ(state.compoundLines()[0].credit, QStringLiteral("50"));

    struct Case {
        const char* debit;
        const char* credit;
        bool balanced;
        const char* status;
    };
    // Equal totals are not enough: two empty sides differ by 0.00 and are still unbalanced,
    // because nothing would be posted. A difference of one cent, 100 against 99.99, already blocks
    // saving.
    const Case cases[] = {{"", "", false, "Diff 0.00"}, {"100", "99.99", false, "Diff 0.01"}, {"100", "100", true, "Balanced"}};
    for (const Case& c : cases) {
        // Clears the 50 left on the first line and any debit on the second, so that each case
        // rests on its own two amounts.
        state.typeLineCredit(0, QString());
        state.typeLineDebit(1, QString());
        state.typeLineDebit(0, QString::fromLatin1(c.debit));
        state.typeLineCredit(1, QString::fromLatin1(c.credit));
        // With both accounts set, the balance alone decides whether the entry can be saved.
        state.chooseLineAccount(0, id("12101"));
        state.chooseLineAccount(1, id("12201"));
        EXPECT_EQ(state.compoundBalanced(), c.balanced) << c.debit << "/" << c.credit;
        EXPECT_EQ(state.differenceText(), QString::fromLatin1(c.status));
        EXPECT_EQ(state.canSave(), c.balanced);
    }
    // A third, empty line keeps the balance but blocks saving until filled in or removed.
    state.addLine();
    EXPECT_TRUE(state.compoundBalanced());
    EXPECT_FALSE(state.canSave());
    state.removeLine(2);
    EXPECT_TRUE(state.canSave());
}

TEST_F(VoucherEntryTest, AKindChangeKeepsWhatStillFits) {
    // This account suits the target side of a payment but not that of a transfer.
    const Account creditor = addAccount(QStringLiteral("21101"), QStringLiteral("211"), QStringLiteral("creditor"), QStringLiteral("creditor"));
    state.selectKind(VoucherKind::payment);
    state.chooseFrom(id("12101"));
    state.chooseTo(*creditor.id);
    state.typeAmount(QStringLiteral("5"));
    state.selectKind(VoucherKind::transfer);
    // Only the side that no longer fits is emptied; the source and the amount survive the change.
    EXPECT_FALSE(state.to().has_value());
    ASSERT_TRUE(state.from().has_value());
    EXPECT_EQ(state.from()->accountNo, QStringLiteral("12101"));
    EXPECT_EQ(state.amountText(), QStringLiteral("5"));
}

TEST_F(VoucherEntryTest, OfferedAccountsArePostingAccountsByNumberAsText) {
    const auto offered = state.offeredAccounts();
    ASSERT_FALSE(offered.empty());
    QStringList numbers;
    // Group accounts and archived ones must not appear, since entries may not be posted to them
    // from here.
    for (const Account& a : offered) {
        EXPECT_FALSE(a.isPrimary);
        EXPECT_FALSE(a.archived);
        numbers << a.accountNo;
    }
    // The numbers are compared as strings, character by character, so a longer number can come
    // before a shorter one.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_LT(numbers.indexOf(QStringLiteral("12101")), numbers.indexOf(QStringLiteral("123")));  // 12101 > 123 as numbers
    EXPECT_FALSE(numbers.contains(QStringLiteral("125")));  // a group account
}

// The seeded expenses under "51" can be posted to: an expense voucher and a compound line offer
// them; the employees' parents "511" and "518" stay groups.
TEST_F(VoucherEntryTest, TheSeededExpensesAreOfferedForAnExpenseAndACompoundLine) {
    state.selectKind(VoucherKind::expense);
    QStringList expenseSide, anyLine;
    // The argument picks the side: true lists the accounts for the source, false those for the
    // target.
    for (const Account& a : state.sideAccounts(false)) expenseSide << a.accountNo;
    for (const Account& a : state.offeredAccounts()) anyLine << a.accountNo;
    for (const char* no : {"512", "513", "514", "515", "516", "517", "519", "5110", "5111", "5112"}) {
        EXPECT_TRUE(expenseSide.contains(QString::fromLatin1(no))) << no;
        EXPECT_TRUE(anyLine.contains(QString::fromLatin1(no))) << no;
    }
    EXPECT_FALSE(anyLine.contains(QStringLiteral("511")));
    EXPECT_FALSE(anyLine.contains(QStringLiteral("518")));
    state.chooseFrom(id("12101"));
    state.chooseTo(id("5110"));
    state.typeAmount(QStringLiteral("25000"));
    const auto stored = awaitBlocking(state.save(false));
    ASSERT_TRUE(stored.has_value());
    // The stored type follows from the voucher that was filled in; the test never sets it
    // directly.
    EXPECT_EQ(stored->type, QStringLiteral("expense"));
}

TEST_F(VoucherEntryTest, DepositAndWithdrawalTakeTheEquityAccounts) {
    // Reads the list afresh on each call, so the answer belongs to the kind selected at that
    // moment.
    const auto numbers = [this](bool fromSide) {
        QStringList out;
        for (const Account& a : state.sideAccounts(fromSide)) out << a.accountNo;
        return out;
    };
    state.selectKind(VoucherKind::deposit);
    // On a deposit the equity accounts are the source and 12101 is the target; the withdrawal
    // below turns this round, with 31 on the target side.
    EXPECT_TRUE(numbers(true).contains(QStringLiteral("31")));
    EXPECT_TRUE(numbers(true).contains(QStringLiteral("34")));
    EXPECT_FALSE(numbers(true).contains(QStringLiteral("12101")));
    EXPECT_TRUE(numbers(false).contains(QStringLiteral("12101")));
    state.chooseFrom(id("31"));
    state.chooseTo(id("12101"));
    state.typeAmount(QStringLiteral("100000"));
    const auto saved = awaitBlocking(state.save(false));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->type, QStringLiteral("cash_in"));

    state.selectKind(VoucherKind::withdrawal);
    EXPECT_TRUE(numbers(false).contains(QStringLiteral("31")));

    // The receipt and payment chips offer the capital account too: what is stored is still the
    // owners' deposit and withdrawal, not a customer's or a supplier's payment.
    struct Case {
        VoucherKind kind;
        const char* from;
        const char* to;
        // The accounts decide the type, not the chip alone: a receipt from 31 is stored as
        // cash_in, while a receipt from 12501 becomes customer_payment.
        const char* type;
    } cases[] = {{VoucherKind::receipt, "31", "12101", "cash_in"},
                 {VoucherKind::payment, "12101", "31", "cash_out"},
                 {VoucherKind::receipt, "12501", "12101", "customer_payment"}};
    // The third case needs this account on the receipt's source side, so it is created and the
    // state refreshed before the loop.
    addAccount(QStringLiteral("12501"), QStringLiteral("125"));
    state.refresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The kind comes first, because both lists checked next depend on it.
        state.selectKind(c.kind);
        ASSERT_TRUE(numbers(true).contains(QString::fromLatin1(c.from)));
        ASSERT_TRUE(numbers(false).contains(QString::fromLatin1(c.to)));
        state.chooseFrom(id(c.from));
        state.chooseTo(id(c.to));
        state.typeAmount(QStringLiteral("5000"));
        const auto stored = awaitBlocking(state.save(false));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->type, QString::fromLatin1(c.type));
    }
}

TEST_F(VoucherEntryTest, ACompoundEntryIsWrittenOnceAsItsOwnSource) {
    const Account a = addAccount(QStringLiteral("12150"), QStringLiteral("121"));
    const Account b = addAccount(QStringLiteral("12151"), QStringLiteral("121"));
    const Account c = addAccount(QStringLiteral("12152"), QStringLiteral("121"));
    clearQueue();
    // Taken before saving: the counter's current number is the one the next entry receives, and
    // the serial number is compared with it below.
    const QString before = service->getCurrentJournalEntryNo();
    const QString tagBefore = state.previewTag();
    state.selectKind(VoucherKind::compound);
    // The form starts with two lines; the third lets one debit of 100 face two credits, 60 and 40.
    state.addLine();
    state.chooseLineAccount(0, *a.id);
    state.typeLineDebit(0, QStringLiteral("100"));
    state.chooseLineAccount(1, *b.id);
    state.typeLineCredit(1, QStringLiteral("60"));
    state.chooseLineAccount(2, *c.id);
    state.typeLineCredit(2, QStringLiteral("40"));
    ASSERT_TRUE(state.canSave());
    QStringList confirmations;
    // Connected before the save, as the signal would otherwise be missed.
    QObject::connect(&state, &VoucherEntryState::saved, [&](const QString& m) { confirmations << m; });
    const auto saved = awaitBlocking(state.save(false));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->type, QStringLiteral("manual"));
    EXPECT_EQ(saved->sourceType, QStringLiteral("Manual"));
    // A manual entry has no other document behind it, so it names itself as its source.
    EXPECT_EQ(saved->sourceId, saved->id);
    EXPECT_EQ(saved->serialNo, before);
    ASSERT_EQ(saved->lines.size(), 3u);
    EXPECT_EQ(saved->lines[0].accountNo, QStringLiteral("12150"));
    EXPECT_DOUBLE_EQ(saved->lines[0].debit, 100);
    EXPECT_EQ(saved->lines[1].accountNo, QStringLiteral("12151"));
    EXPECT_DOUBLE_EQ(saved->lines[1].credit, 60);
    EXPECT_EQ(saved->lines[2].accountNo, QStringLiteral("12152"));
    EXPECT_DOUBLE_EQ(saved->lines[2].credit, 40);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);
    // One CREATE, no follow-up update.
    const QStringList entries = queued().filter(QStringLiteral("journal_entries/"));
    // The whole list is compared: had the source id been filled in by a later update, a second
    // item would show up here.
    EXPECT_EQ(entries, QStringList{QStringLiteral("journal_entries/%1/CREATE").arg(*saved->id)});
    EXPECT_EQ(confirmations, QStringList{QStringLiteral("Bond #%1 saved").arg(before)});
    // The form starts again, the kind stays, the preview shows the next number.
    EXPECT_EQ(state.kind(), VoucherKind::compound);
    // The added third line is gone as well, and the two that remain have no account.
    EXPECT_EQ(state.compoundLines().size(), 2u);
    EXPECT_FALSE(state.compoundLines()[0].account.has_value());
    EXPECT_NE(state.previewTag(), tagBefore);
    EXPECT_TRUE(state.previewTag().startsWith(QStringLiteral("#") + service->getCurrentJournalEntryNo()));
    EXPECT_NE(service->getCurrentJournalEntryNo(), before);
}

TEST_F(VoucherEntryTest, TheNoteIsStoredAsTypedAndAnEmptyOneAsNone) {
    // Spaces count as a note and are kept unchanged; only a truly empty text is stored as no
    // value.
    for (const QString& note : {QStringLiteral("   "), QString()}) {
        state.chooseFrom(id("12101"));
        state.chooseTo(id("12201"));
        state.typeAmount(QStringLiteral("100"));
        state.setNote(note);
        const auto saved = awaitBlocking(state.save(false));
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->note, note.isEmpty() ? std::nullopt : std::optional<QString>(note));
        // No kind is selected in this test, so this is the type the form gives by default for
        // these two accounts.
        EXPECT_EQ(saved->type, QStringLiteral("cash_transfer"));
        EXPECT_EQ(saved->lines[0].accountNo, QStringLiteral("12201"));  // the to side is debited first
        EXPECT_EQ(saved->lines[1].accountNo, QStringLiteral("12101"));
    }
}

// A refusal of the ledger is shown with its own reason, in the user's language.
// An entry of 20 November: first before the books' open first period (December), then inside a
// closed November put before it.
TEST_F(VoucherEntryTest, TheLedgersReasonIsShownWhenTheEntryIsRefused) {
    // The expected reasons are Arabic, so the language is set before the first save.
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    struct Case {
        int month;
        const char* status;
        QString said;
    } cases[] = {{12, "open", QStringLiteral("لا يمكن تأريخ قيد يدوي فيه")}, {11, "closed", QStringLiteral("الفترة المغلقة")}};
    // A fixed clock dates the entry 20 November whatever the day of the test run.
    state.setClock([] { return DateTime::fromCivil(2026, 11, 20, 10); });
    for (const Case& c : cases) {
        // Periods add up over the loop: the first pass knows only December, which starts after the
        // entry's date, and the second adds the November that contains it.
        FinancialPeriod period = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2026, c.month, 30), false, {},
                                                                       DateTime::fromCivil(2026, c.month, 1));
        period.status = QString::fromLatin1(c.status);
        service->financialPeriodHelper->insertFinancialPeriod(period);
        state.chooseFrom(id("12101"));
        state.chooseTo(id("12201"));
        state.typeAmount(QStringLiteral("100"));
        EXPECT_FALSE(awaitBlocking(state.save(false)).has_value()) << c.status;
        EXPECT_TRUE(state.errorText().contains(c.said)) << state.errorText().toStdString();
        // Checked after each pass, so a refusal leaves no entry behind in either case.
        EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    }
}

TEST_F(VoucherEntryTest, WithoutAUserNothingIsStored) {
    // SetUp has logged a user in, so it has to be taken away again. The rest of the form is
    // complete, which leaves the missing user as the only reason to refuse.
    provider.setUser(std::nullopt);
    state.chooseFrom(id("12101"));
    state.chooseTo(id("12201"));
    state.typeAmount(QStringLiteral("100"));
    EXPECT_FALSE(awaitBlocking(state.save(false)).has_value());
    EXPECT_EQ(state.errorText(), QStringLiteral("No logged-in user"));
    // The flag must drop after a failure too, or the form would go on looking busy.
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_TRUE(state.from().has_value());  // kept for correction
}

TEST_F(VoucherEntryTest, SaveAndPrintWithoutAPrinterStoresAndSaysNothing) {
    state.chooseFrom(id("12101"));
    state.chooseTo(id("12201"));
    state.typeAmount(QStringLiteral("100"));
    // The flag asks for printing after the save; the entry is stored and returned even though
    // nothing can be printed.
    EXPECT_TRUE(awaitBlocking(state.save(true)).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);
    // The missing printer raises no alert here, whereas printing from the journal entry view
    // reports it.
    EXPECT_TRUE(alerts->shown.empty());
    EXPECT_FALSE(state.from().has_value());
}

TEST_F(VoucherEntryTest, APreviewListsTheLinesToBePosted) {
    EXPECT_EQ(state.previewHint(), QStringLiteral("Choose accounts and enter the amount to preview the entry"));
    state.chooseFrom(id("12101"));
    state.chooseTo(id("12201"));
    // Two accounts are enough for a preview; the amount may still be missing and then shows as a
    // dash.
    EXPECT_TRUE(state.previewHint().isEmpty());
    const QVariantList rows = state.previewRows();
    ASSERT_EQ(rows.size(), 2);
    // The rows come in posting order, the debited target first and the credited source second.
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("accountNo")], QStringLiteral("12201"));
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("debit")], QStringLiteral("\u2014"));  // amount 0
    state.typeAmount(QStringLiteral("1234.56"));
    EXPECT_EQ(state.previewRows()[0].toMap()[QStringLiteral("debit")], QStringLiteral("1,234.56"));
    EXPECT_EQ(state.previewRows()[1].toMap()[QStringLiteral("credit")], QStringLiteral("1,234.56"));
    state.selectKind(VoucherKind::compound);
    // The compound form has its own lines, so the accounts and the amount chosen above do not
    // appear in its preview.
    EXPECT_EQ(state.previewHint(), QStringLiteral("No lines entered yet"));
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

TEST_F(VoucherEntryTest, AnUnreadableCounterLeavesThePreviewWithoutANumber) {
    // Overwrites the device's counter directly with text that holds no number.
    service->device->currentJournalEntry = QStringLiteral("not a number");
    QString tag;
    // The assignment sits inside the macro so that an exception is reported as a failed check and
    // the tag can still be examined.
    EXPECT_NO_THROW(tag = state.previewTag());
    // The separator follows the sign and a space at once, with no digits between.
    EXPECT_TRUE(tag.startsWith(QStringLiteral("# \u00B7 ")));
}

}  // namespace
}  // namespace korvi::test
