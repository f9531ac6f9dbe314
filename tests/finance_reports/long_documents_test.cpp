// Long documents made page by page on a worker: the general ledger and the account statement
// show their first page before the end, report pages that keep moving, stop when the page is left
// or asked again, and print the same text as the documents laid out whole.
#include "korvi_pos/screens/finance/ledger_pages.h"
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/statements/ledger_a4.h"
#include "korvi_shared/platform/app_support.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/finance_screens/finance_fixture.h"
#include "tests/support/view_kit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <algorithm>

namespace korvi::test {
namespace {

DateTime local(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min); }

QString golden(const char* name) {
    QFile f(QStringLiteral(KORVI_SOURCE_DIR "/tests/documents/golden/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString layoutText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

class LongDocumentsTest : public FinanceFixture {
protected:
    // `n` two-line entries from `from` on, one every `minutes`: the cash account against sales,
    // debit 7 twice, then a credit of 5; the balances rebuilt from the lines afterwards.
    void addEntries(int n, const DateTime& from, int minutes = 10) {
        const QString cash = *service->accounts.findByNo(QStringLiteral("12101"))->id;
        const QString sales = *service->accounts.findByNo(QStringLiteral("421"))->id;
        db().transaction([&] {
            auto& entry = db().cached(
                "INSERT INTO journal_entries (id, serialNo, date, type, user, userName, note, createdAt, syncStatus, "
                "lastModified) VALUES (?, ?, ?, 'sale', 'u1', 'Cashier', ?, ?, 1, ?)");
            auto& line = db().cached(
                "INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (int i = 0; i < n; ++i) {
                const std::string id = "je-" + std::to_string(_next), when = from.addMicros(qint64(i) * minutes * 60000000LL).toLocal().toIso();
                const double amount = i % 3 == 2 ? 5 : 7;
                const bool in = i % 3 != 2;
                entry.run(Json::array({id, QStringLiteral("%1").arg(_next + 1, 9, 10, QLatin1Char('0')).toStdString(), when,
                                       i == 0 ? Json("افتتاح") : Json(nullptr), when, when}));
                line.run(Json::array({id + "a", id, cash.toStdString(), "12101", "الخزينة الرئيسية", in ? amount : 0.0,
                                      in ? 0.0 : amount}));
                line.run(Json::array({id + "b", id, sales.toStdString(), "421", "المبيعات", in ? 0.0 : amount,
                                      in ? amount : 0.0}));
                ++_next;
            }
        });
        service->rebuildBalancesFromJEs();
    }
    static bool waitIdle(StatementFrameState& page) {
        return ViewKit::waitFor([&] { return !page.loading(); }, 120000);
    }
    // The ledger of the accounts numbered or named with "121" (the cash account and its group)
    // over 2025, its load started.
    void prepare(GeneralLedgerPageState& ledger) {
        ledger.setClock([] { return local(2025, 12, 31, 12); });
        ledger.setSearch(QStringLiteral("121"));
        QTest::qWait(GeneralLedgerPageState::kSearchPauseMs + 100);  // its pause ends before there is a database
        ledger.setProviderObject(&provider);
        ASSERT_TRUE(ledger.pickRange(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")));
    }

    QTemporaryDir scratch;
    int _next = 0;
};

// The ledger's pages come from SQL as they are laid out: the same text as the ledger laid out
// whole from the gathered lines, with the first page on screen before the last is written, and
// the progress moving on.
TEST_F(LongDocumentsTest, GeneralLedgerIsWrittenPageByPageWithTheSameText) {
    addEntries(130, local(2025, 2, 1, 9));
    GeneralLedgerPageState ledger;
    prepare(ledger);
    ASSERT_TRUE(waitIdle(ledger));
    ASSERT_FALSE(ledger.result().file.isEmpty());
    EXPECT_EQ(ledger.result().file, platform::appSupportFile(QStringLiteral("general-ledger.pdf")));
    EXPECT_TRUE(ledger.pdf().isEmpty());  // nothing of it kept in memory

    // The same accounts gathered whole and laid out in one piece.
    GeneralLedger whole(db(), service->accounts.list(), ledger.range());
    std::vector<LedgerAccount> accounts;
    LedgerFilter filter;
    filter.search = QStringLiteral("121");
    for (const Account& a : whole.shown(filter)) accounts.push_back(whole.ledgerOf(a));
    ASSERT_GE(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].account.accountNo, QStringLiteral("121"));
    EXPECT_EQ(accounts[0].lines.size(), 130u);  // the group's ledger holds the lines below it
    EXPECT_EQ(accounts[1].account.accountNo, QStringLiteral("12101"));
    EXPECT_EQ(accounts[1].lines.size(), 130u);
    const QString inOnePiece = scratch.filePath(QStringLiteral("whole.pdf"));
    QFile f(inOnePiece);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(statements_a4::generalLedgerDetailed(provider.font(), ledger.range(), accounts));
    f.close();
    EXPECT_EQ(layoutText(ledger.result().file), layoutText(inOnePiece));
    EXPECT_EQ(ledger.pageCount(), pdfInfo(inOnePiece).pages);
    EXPECT_EQ(ledger.pageCount(), ledger.progress()->totalPages());
    EXPECT_EQ(ledger.progress()->pages(), ledger.pageCount());
    EXPECT_EQ(ledger.progress()->rowsLeft(), 0);
    // The text as the ledger printed it before it was written page by page.
    const QString before = golden("ledger_cash_2025.txt");
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(layoutText(ledger.result().file), before);
}

TEST_F(LongDocumentsTest, GeneralLedgerShowsItsFirstPageEarlyAndItsProgressMoves) {
    addEntries(20000, local(2025, 1, 2, 8), 20);
    GeneralLedgerPageState ledger;
    QList<int> pagesSeen;
    QObject::connect(&ledger, &StatementFrameState::progressed, [&] { pagesSeen << ledger.progress()->pages(); });
    prepare(ledger);
    ASSERT_TRUE(ledger.loading());
    // The first page on screen while the ledger is still being written.
    ASSERT_TRUE(ViewKit::waitFor([&] { return ledger.pageCount() == 1 || !ledger.loading(); }, 60000));
    ASSERT_TRUE(ledger.loading());
    EXPECT_TRUE(ledger.hasDocument());
    EXPECT_FALSE(ledger.firstLoading());
    EXPECT_FALSE(ledger.empty());
    EXPECT_TRUE(ledger.document()->status() == QPdfDocument::Status::Ready);
    EXPECT_FALSE(ledger.progressText().isEmpty());
    const int total = ledger.progress()->totalPages();
    EXPECT_GT(total, 400);
    const QString firstPage = ledger.progress()->firstPage();
    EXPECT_TRUE(QFile::exists(firstPage));
    ASSERT_TRUE(waitIdle(ledger));
    EXPECT_EQ(ledger.pageCount(), total);
    EXPECT_FALSE(QFile::exists(firstPage));  // the whole ledger took its place
    // Several figures on the way, never going back.
    QList<int> distinct;
    for (int p : pagesSeen)
        if (distinct.isEmpty() || distinct.back() != p) distinct << p;
    EXPECT_GE(distinct.size(), 3) << distinct.size();
    EXPECT_TRUE(std::is_sorted(distinct.begin(), distinct.end()));
}

// The ledger's file is the page's own: a newer document replaces it and the page's end removes it.
TEST_F(LongDocumentsTest, TheLedgersFileGoesWithItsPage) {
    addEntries(30, local(2025, 2, 1, 9));
    auto ledger = std::make_unique<GeneralLedgerPageState>();
    prepare(*ledger);
    ASSERT_TRUE(waitIdle(*ledger));
    const QString path = ledger->result().file;
    ASSERT_TRUE(QFile::exists(path));
    ledger.reset();
    EXPECT_FALSE(QFile::exists(path));
}

// Asking again stops the first run at its next page: only the second one is written and shown.
// Leaving the page stops the run in flight and leaves no document behind.
TEST_F(LongDocumentsTest, GeneralLedgerStopsWhenAskedAgainOrLeft) {
    addEntries(20000, local(2025, 1, 2, 8), 20);
    GeneralLedgerPageState ledger;
    prepare(ledger);
    ASSERT_TRUE(ViewKit::waitFor([&] { return ledger.progress()->pages() > 0 || !ledger.loading(); }, 60000));
    ASSERT_TRUE(ledger.loading());
    const auto first = ledger.progress();
    QSignalSpy loaded(&ledger, &StatementFrameState::loaded);
    ledger.load();
    const auto second = ledger.progress();
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->cancelled());
    // The first stops within a page or so.
    const int stoppedAt = first->pages();
    ASSERT_TRUE(ViewKit::waitFor([&] { return second->pages() > stoppedAt + 20 || !ledger.loading(); }, 60000));
    EXPECT_LE(first->pages(), stoppedAt + 1);
    EXPECT_LT(first->pages(), first->totalPages());
    ASSERT_TRUE(waitIdle(ledger));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(second->pages(), second->totalPages());
    EXPECT_EQ(ledger.pageCount(), second->totalPages());

    // Leaving while a load runs.
    const QString path = ledger.result().file;
    QFile::remove(path);
    ledger.load();
    const auto third = ledger.progress();
    ASSERT_TRUE(ViewKit::waitFor([&] { return third->pages() > 0 || !ledger.loading(); }, 60000));
    ledger.setShown(false);
    EXPECT_TRUE(third->cancelled());
    const int left = third->pages();
    QTest::qWait(1000);
    EXPECT_LE(third->pages(), left + 1);
    EXPECT_LT(third->pages(), third->totalPages());
    EXPECT_FALSE(QFile::exists(path));
}

// The statement of the cash account read from SQL page by page prints as it did laid out whole.
TEST_F(LongDocumentsTest, AccountStatementFromTheDatabaseReadsAsBefore) {
    // The cash account under the name the statement was printed with.
    db().execute("UPDATE accounts SET id = 'acc', name = 'الصندوق الرئيسي' WHERE accountNo = '12101'");
    for (int i = 1; i <= 20; ++i) {
        const std::string id = "st-" + std::to_string(i), when = local(2025, 3, 1 + i % 28, 9).toLocal().toIso();
        db().execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, syncStatus, "
                     "lastModified) VALUES (?, ?, ?, 'sale', 'u1', 'Cashier', ?, 1, ?)",
                     Json::array({id, QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')).toStdString(), when, when, when}));
        db().execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
                     "VALUES (?, ?, 'acc', '12101', 'الصندوق الرئيسي', 10, 0), (?, ?, 'x', '421', 'المبيعات', 0, 10)",
                     Json::array({id + "a", id, id + "b", id}));
    }
    Account account;
    account.id = QStringLiteral("acc");
    account.name = QStringLiteral("الصندوق الرئيسي");
    account.accountNo = QStringLiteral("12101");
    account.type = QStringLiteral("debtor");
    const reports::DayPeriod march = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const StatementLines lines = reports::statementLines(db(), account, march);
    EXPECT_EQ(lines.count, 20);
    EXPECT_EQ(lines.opening, 0);
    doc::DocumentProgress progress;
    doc::PageStream stream(QStringLiteral("statement.pdf"), QPageSize(QPageSize::A4), &progress);
    InvoiceA4::writeAccountStatement(stream, sampleDevice(), local(2025, 3, 31, 23, 59), docFont(), march.start, lines,
                                     QStringLiteral("منى"), &progress);
    const QString path = stream.finish();
    EXPECT_EQ(progress.totalPages(), 2);
    EXPECT_EQ(progress.pages(), 2);
    const QString before = golden("statement_long.txt");
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(layoutText(path), before);
    // Its first page alone, for the viewer, as the document's first page.
    ASSERT_FALSE(progress.firstPage().isEmpty());
    EXPECT_EQ(pdfInfo(progress.firstPage()).pages, 1);
    EXPECT_EQ(pdfText(progress.firstPage()), pdfText(path, 1));
}

// A statement row is 45 points whatever its narration: a note of two lines or more is cut at the
// row rather than making it taller, so the pages counted ahead are the pages written.
TEST(LongStatementRows, ANarrationOfTwoLinesKeepsItsRowHeight) {
    TempAppSupport dir;
    const auto pagesWith = [](const QString& note) {
        StatementUtils utils;
        utils.account.name = QStringLiteral("الصندوق الرئيسي");
        utils.account.accountNo = QStringLiteral("12101");
        for (int i = 0; i < 60; ++i) {
            StatementUtils::Segment s;
            s.entry.serialNo = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            s.entry.date = local(2025, 3, 1 + i % 28, 9);
            s.entry.note = note;
            s.line.debit = 10;
            s.runningBalance = 10.0 * (i + 1);
            utils.segments.push_back(s);
        }
        StatementLines lines{utils.account, 0, qint64(utils.segments.size()),
                             [&](const std::function<void(const StatementUtils::Segment&)>& each) {
                                 for (const auto& s : utils.segments) each(s);
                             }};
        doc::DocumentProgress progress;
        doc::PageStream stream(QStringLiteral("statement.pdf"), QPageSize(QPageSize::A4), &progress);
        InvoiceA4::writeAccountStatement(stream, sampleDevice(), local(2025, 3, 31), docFont(), local(2025, 3, 1), lines,
                                         QStringLiteral("منى"), &progress);
        const QString path = stream.finish();
        EXPECT_EQ(pdfInfo(path).pages, progress.totalPages()) << note.size();
        return pdfInfo(path).pages;
    };
    const QString longNote = QStringLiteral("تسوية رصيد الصندوق الرئيسي مع كشف البنك عن شهر مارس بعد مراجعة الإيصالات والفواتير المعلقة");
    EXPECT_EQ(pagesWith(longNote), pagesWith(QStringLiteral("تسوية")));
}

class LongStatementTest : public LongDocumentsTest {
protected:
    void SetUp() override {
        LongDocumentsTest::SetUp();
        logIn();
        addEntries(6000, local(2025, 1, 2, 8), 60);
        form.setAppProviderObject(&provider);
        form.setToday(QDate(2025, 12, 31));
        ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-01-01")));
        ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-12-31")));
        form.loadData(QStringLiteral("12101"));
        ASSERT_FALSE(form.accounts().isEmpty());
        form.chooseAccount(0);
    }
    AccountStatementReportState form;
};

// The statement's first page comes before the whole; the whole follows with every line.
TEST_F(LongStatementTest, FirstPageBeforeTheWholeAndProgressOnTheWay) {
    QSignalSpy first(&form, &ReportFormState::firstPageReady), ready(&form, &ReportFormState::previewReady);
    QStringList progress;
    QObject::connect(&form, &ReportFormState::progressed, [&] { progress << form.progressText(); });
    ASSERT_TRUE(form.generate());
    ASSERT_TRUE(ViewKit::waitFor([&] { return first.count() > 0 || ready.count() > 0; }, 60000));
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_TRUE(form.busy());
    EXPECT_EQ(pdfInfo(first.first().first().toString()).pages, 1);
    ASSERT_TRUE(ViewKit::waitFor([&] { return ready.count() > 0; }, 120000));
    const QString path = ready.first().first().toString();
    const int pages = pdfInfo(path).pages;
    EXPECT_EQ(pages, form.generator().progress()->totalPages());
    EXPECT_GT(pages, 300);  // 6,000 lines at some 16 a page
    EXPECT_TRUE(pdfText(path, pages).contains(QStringLiteral("الرصيد الختامي")));
    progress.removeDuplicates();
    EXPECT_GE(progress.size(), 3);
    EXPECT_FALSE(form.busy());
}

// Leaving the form, or closing the preview of the first page, stops the statement's making: the
// file is not written and no preview follows.
TEST_F(LongStatementTest, LeavingOrClosingThePreviewStopsIt) {
    for (const bool leave : {false, true}) {
        QFile::remove(platform::appSupportFile(QStringLiteral("statement.pdf")));
        QSignalSpy first(&form, &ReportFormState::firstPageReady), ready(&form, &ReportFormState::previewReady);
        ASSERT_TRUE(form.generate());
        ASSERT_TRUE(ViewKit::waitFor([&] { return first.count() > 0 || ready.count() > 0; }, 60000));
        const auto progress = form.generator().progress();
        if (leave) form.setShown(false);
        else form.cancel();
        EXPECT_TRUE(progress->cancelled());
        EXPECT_FALSE(form.busy());
        const int stoppedAt = progress->pages();
        QTest::qWait(1000);
        EXPECT_LE(progress->pages(), stoppedAt + 1) << leave;
        EXPECT_EQ(ready.count(), 0) << leave;
        EXPECT_FALSE(QFile::exists(platform::appSupportFile(QStringLiteral("statement.pdf")))) << leave;
    }
}

}  // namespace
}  // namespace korvi::test
