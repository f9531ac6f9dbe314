// A closed period's closing balances are its lines, always: the first period's close takes in
// what is dated before it, nothing is posted into a closed period afterwards, and what arrives
// dated there (legacy vouchers, a late sale) is booked in the open period instead.
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sync/refused_records.h"
#include "korvi_shared/sync/sync_service.h"
#include "tests/sales/books_checks.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/utils/money.h"
#include "tests/ledger/accounting_fixture.h"
#include "tests/support/interface_language.h"

#include <QHash>

#include <random>

namespace korvi::test {
namespace {

class ClosedPeriodBooks : public AccountingFixture {
protected:
    void SetUp() override {
        AccountingFixture::SetUp();
        Device d = *service->deviceHelper->getDevice();
        d.closeEvery = 1;
        service->deviceHelper->updateDevice(d);
    }
    FinancialPeriodHelper& periods() { return *service->financialPeriodHelper; }
    void at(const DateTime& now) {
        periods().setClock([now] { return now; });
    }
    // The first day of the month `n` months before the present one.
    static DateTime monthStart(int n) {
        const DateTime today = DateTime::now().toLocal();
        const int m = today.year() * 12 + today.month() - 1 - n;
        return DateTime::fromCivil(m / 12, m % 12 + 1, 1);
    }
    // Opens the first period on the month `n` months back.
    FinancialPeriod firstPeriod(int n) {
        at(monthStart(n).addDays(3));
        return periods().createDefaultFinancialPeriod();
    }
    FinancialPeriod closeFirst(const FinancialPeriod& p) {
        at(FinancialPeriodDatabase::endExclusive(p.endDate).addDays(2));
        return periods().closePeriod(*p.id, QStringLiteral("admin"), {}).closed;
    }

    // Each account's lines dated before `toExclusive`, rolled into the groups above it, each in
    // its own sense: worked out here from the rows, not by the ledger's own sums.
    std::map<QString, double> linesUpTo(const DateTime& toExclusive) {
        std::map<QString, qint64> cents;
        const auto rows = db().query(
            "SELECT l.accountId, l.debit, l.credit, e.date FROM journal_entry_lines l "
            "JOIN journal_entries e ON e.id = l.journalEntryId");
        for (const Json& row : rows) {
            const auto date = DateTime::parse(row["date"].get<std::string>());
            if (!date || !(*date < toExclusive)) continue;
            const qint64 debit = money::toCents(row["debit"].get<double>()), credit = money::toCents(row["credit"].get<double>());
            const Account* account = service->accounts.findById(qstr(row["accountId"]));
            for (int depth = 0; account && depth < 16; ++depth) {
                cents[account->accountNo] += account->type == QLatin1String("debtor") ? debit - credit : credit - debit;
                account = account->parentNo ? service->accounts.findByNo(*account->parentNo) : nullptr;
            }
        }
        std::map<QString, double> out;
        for (const auto& [no, c] : cents) out[no] = money::fromCents(c);
        return out;
    }
    void expectClosingIsLines(const FinancialPeriod& stored) {
        const auto lines = linesUpTo(FinancialPeriodDatabase::endExclusive(stored.endDate));
        int differing = 0;
        for (const auto& [no, closing] : stored.closingBalances) {
            const auto it = lines.find(no);
            const double expected = stored.openingBalances.count(no) ? stored.openingBalances.at(no) : 0.0;
            const double want = money::fromCents(money::toCents(expected + (it == lines.end() ? 0.0 : it->second)));
            if (money::toCents(closing) != money::toCents(want)) {
                ++differing;
                ADD_FAILURE() << "account " << no.toStdString() << ": closing " << closing << ", lines " << want;
            }
        }
        for (const auto& [no, amount] : lines) {
            if (money::toCents(amount) != 0) EXPECT_TRUE(stored.closingBalances.count(no)) << no.toStdString();
        }
        EXPECT_EQ(differing, 0);
    }

    QStringList leafAccountIds() {
        QStringList ids;
        for (const Account& a : service->accounts)
            if (!a.isPrimary && a.id) ids << *a.id;
        return ids;
    }
    void addVoucher(std::mt19937& rng, const QStringList& leaves, const DateTime& from, int days, int i) {
        std::uniform_int_distribution<int> pick(0, int(leaves.size()) - 1), day(0, days - 1), hour(8, 22),
            cents(100, 90000);
        Bond b;
        b.id = QStringLiteral("legacy-%1").arg(i);
        b.serialNo = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
        b.fromAccount = leaves[pick(rng)];
        do b.toAccount = leaves[pick(rng)];
        while (b.toAccount == b.fromAccount);
        b.type = QStringLiteral("payment");
        b.price = money::fromCents(cents(rng));
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Clerk");
        b.createdAt = from.addDays(day(rng)).addMicros(qint64(hour(rng)) * 3600000000LL);
        b.syncStatus = 1;
        db().insertRow("bonds", b.toMap());
    }
    FixedAsset asset(const QString& name, double cost, qint64 life, const DateTime& acquired) {
        FixedAsset a;
        a.name = name;
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = acquired;
        a.acquisitionCost = cost;
        a.usefulLifeMonths = life;
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    void post(std::initializer_list<Amount> amounts, const DateTime& date) {
        ASSERT_TRUE(journal().createJournalEntry(entry(amounts, service->getCurrentJournalEntryNo(), date)));
    }
};

// Random books over several seeds: assets bought months before the first period with their
// depreciation run month by month, entries dated before the period, and legacy vouchers
// converted before the close and arriving after it, dated inside the closed period or before
// it. Every account's stored closing balance equals its lines, at the close and after every
// later conversion, and the late vouchers land in the open period.
class ClosedPeriodRandomBooks : public ClosedPeriodBooks, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ClosedPeriodRandomBooks, ClosingBalancesAreTheLinesThroughLateVouchers) {
    {
        std::mt19937 rng(GetParam());
        const QStringList leaves = leafAccountIds();
        ASSERT_GE(leaves.size(), 2);

        // Entered before the books had a period, dated before the first one: once it is opened the
        // ledger takes no manual entry dated there.
        post({{"12101", 250, 0}, {"421", 0, 250}}, monthStart(4).addDays(5));
        post({{"512", 80, 0}, {"12101", 0, 80}}, monthStart(3).addDays(20));
        const FinancialPeriod first = firstPeriod(2);
        asset(QStringLiteral("Oven"), 1200, 12, monthStart(6));
        asset(QStringLiteral("Fryer"), 600, 6, monthStart(5).addDays(10));
        for (int n = 5; n >= 2; --n) {
            const DateTime m = monthStart(n);
            service->depreciationRunHelper->runDepreciation(m.year(), m.month(), QStringLiteral("u1"), QStringLiteral("Mona"));
        }
        for (int i = 0; i < 25; ++i) addVoucher(rng, leaves, monthStart(4), 85, i);
        EXPECT_EQ(BondToJournalEntryMigration(db()).run(), 25);

        const FinancialPeriod closed = *periods().getFinancialPeriodById(*closeFirst(first).id);
        expectClosingIsLines(closed);

        for (int i = 25; i < 50; ++i) addVoucher(rng, leaves, monthStart(4), 85, i);
        EXPECT_EQ(BondToJournalEntryMigration(db()).run(), 25);
        expectClosingIsLines(*periods().getFinancialPeriodById(*closed.id));
        const DateTime open = FinancialPeriodDatabase::endExclusive(closed.endDate);
        int inClosed = 0, onOpenDay = 0;
        for (const JournalEntry& e : journal().findJournalEntries({{"note LIKE ?", {"%[bondId:legacy-%"}}})) {
            inClosed += e.date < open;
            onOpenDay += e.date.sameAs(open);
        }
        EXPECT_EQ(inClosed, 25);
        EXPECT_EQ(onOpenDay, 25) << "the late batch is posted on the open period's first day";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClosedPeriodRandomBooks, ::testing::Values(7u, 21u, 1234u));

// The cloud's push road over random books: entries, edits and deletes arrive for the open and the
// closed period, on leaves, groups and accounts this device does not hold, balanced or not. What
// the ledger accepts keeps every check of the books; what it refuses leaves korvi.db as it was and
// is kept aside with its reason.
class PushedRandomBooks : public ClosedPeriodBooks, public ::testing::WithParamInterface<unsigned> {
protected:
    Json cloudEntry(const QString& id, const std::vector<JournalEntryLine>& lines, const DateTime& date, const QString& serial,
                    const std::optional<QString>& sourceId = std::nullopt) {
        Json doc = {{"_id", id.toStdString()},     {"serialNo", serial.toStdString()}, {"date", date.toIso()},
                    {"type", "manual"},            {"user", "u1"},                     {"userName", "Cloud"},
                    {"createdAt", date.toIso()},   {"lastModified", date.toIso()}};
        if (sourceId) doc["sourceId"] = sourceId->toStdString();
        Json docs = Json::array();
        for (const auto& l : lines) docs.push_back(l.toServerSubdoc());
        doc["lines"] = docs;
        return doc;
    }
    void push(const QString& actionId, const char* operation, const Json& data) {
        service->syncService().onAction(
            Json{{"type", "journal_entry"}, {"operation", operation}, {"actionId", actionId.toStdString()}, {"data", data}});
    }
    // What a refusal must leave untouched.
    std::string books() {
        std::string out;
        for (const char* sql : {"SELECT * FROM journal_entries ORDER BY id", "SELECT * FROM journal_entry_lines ORDER BY id",
                                "SELECT id, balance FROM accounts ORDER BY id", "SELECT currentJournalEntry FROM device"})
            for (const Json& row : db().query(sql)) out += row.dump();
        return out;
    }
    bool refused(const QString& actionId) {
        return db().queryOne("SELECT 1 FROM refused_records WHERE id = ?", Json::array({actionId.toStdString()})).has_value();
    }
};

TEST_P(PushedRandomBooks, RefusedPushesLeaveTheBooksAndAreKeptAside) {
    std::mt19937 rng(GetParam());
    QStringList leaves, groups;
    for (const Account& a : service->accounts) (a.isPrimary ? groups : leaves) << a.accountNo;
    const FinancialPeriod first = firstPeriod(2);
    post({{"12101", 400, 0}, {"421", 0, 400}}, first.startDate.addDays(3));
    // A sale of the closed month and one of the open month, each with its entry.
    Sell sale;
    sale.id = QStringLiteral("sale-standing");
    sale.invoiceNo = QStringLiteral("000000077");
    sale.type = QStringLiteral("Cash");
    sale.createdAt = first.startDate.addDays(4);
    db().insertRow("sales", sale.toMap());
    JournalEntry saleEntry = entry({{"12101", 57.5, 0}, {"421", 0, 57.5}}, service->getCurrentJournalEntryNo(), monthStart(0).addDays(1));
    saleEntry.sourceType = QStringLiteral("Sale");
    saleEntry.sourceId = sale.id;
    const auto saleEntryId = journal().createJournalEntry(saleEntry)->id;
    const FinancialPeriod closed = *periods().getFinancialPeriodById(*closeFirst(first).id);
    const auto closedEntries = journal().findJournalEntries({{"date < ?", {FinancialPeriodDatabase::endExclusive(closed.endDate).toIso()}}});
    ASSERT_FALSE(closedEntries.empty());
    const DateTime openDay = FinancialPeriodDatabase::endExclusive(closed.endDate);

    std::uniform_int_distribution<int> kind(0, 8), centsOf(1, 50000), leaf(0, int(leaves.size()) - 1), group(0, int(groups.size()) - 1),
        day(0, 20);
    QStringList applied;
    // Refused actions still held, by the record they name: a later action the ledger takes on the
    // same record ends its refusals.
    QHash<QString, int> held;
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        const QString action = QStringLiteral("act-%1").arg(i);
        const double amount = money::fromCents(centsOf(rng));
        const QString a = leaves[leaf(rng)], b = leaves[leaf(rng)];
        const DateTime inOpen = openDay.addDays(day(rng)), inClosed = closed.startDate.addDays(day(rng));
        const QString id = QStringLiteral("cloud-%1").arg(i), serial = QStringLiteral("%1").arg(500 + i, 9, 10, QLatin1Char('0'));
        const std::string before = books();
        bool refuse = true;
        QString record = id;
        switch (kind(rng)) {
        case 0:  // an entry of the open period on two leaves
            push(action, "new", cloudEntry(id, entry({{qPrintable(a), amount, 0}, {qPrintable(b), 0, amount}}).lines, inOpen, serial));
            refuse = false;
            applied << id;
            break;
        case 1:  // dated inside the closed period
            push(action, "new", cloudEntry(id, entry({{qPrintable(a), amount, 0}, {qPrintable(b), 0, amount}}).lines, inClosed, serial));
            break;
        case 2:  // unbalanced by a part of a cent, on a group
            push(action, "new", cloudEntry(id, entry({{"11", amount + 1.005, 0}, {"12201", 0, amount}}).lines, inOpen, serial));
            break;
        case 3: {  // balanced, on a group account
            const QString g = groups[group(rng)];
            push(action, "new", cloudEntry(id, entry({{qPrintable(g), amount, 0}, {qPrintable(b), 0, amount}}).lines, inOpen, serial));
            break;
        }
        case 4: {  // on an account this device does not hold
            auto lines = entry({{qPrintable(a), amount, 0}, {qPrintable(b), 0, amount}}).lines;
            lines[1].accountId = QStringLiteral("no-such-account");
            push(action, "new", cloudEntry(id, lines, inOpen, serial));
            break;
        }
        case 5:  // a delete or an edit of an entry of the closed period
            if (rng() % 2) {
                record = *closedEntries[rng() % closedEntries.size()].id;
                push(action, "delete", Json(record.toStdString()));
            } else {
                const JournalEntry old = *journal().findJournalEntryWithLines(*closedEntries[rng() % closedEntries.size()].id);
                record = *old.id;
                push(action, "update", cloudEntry(*old.id, entry({{qPrintable(a), amount, 0}, {qPrintable(b), 0, amount}}).lines, inOpen, old.serialNo));
            }
            break;
        case 6:  // a delete of the standing sale's entry
            record = *saleEntryId;
            push(action, "delete", Json(record.toStdString()));
            break;
        case 7:  // a delete of an entry applied earlier
            if (applied.isEmpty()) continue;
            record = applied.takeAt(int(rng() % applied.size()));
            push(action, "delete", Json(record.toStdString()));
            refuse = false;
            break;
        case 8: {  // the unchanged copy of a closed entry: no change, no refusal
            const JournalEntry old = *journal().findJournalEntryWithLines(*closedEntries.front().id);
            record = *old.id;
            Json copy = cloudEntry(*old.id, old.lines, old.date, old.serialNo);
            push(action, "update", copy);
            refuse = false;
            EXPECT_EQ(books(), before);
            break;
        }
        }
        EXPECT_EQ(refused(action), refuse);
        if (refuse) ++held[record];
        else held.remove(record);
        if (refuse) {
            EXPECT_EQ(books(), before) << "a refused push changed korvi.db";
        }
        EXPECT_EQ(books::leafTrialBalance(db()), 0);
        EXPECT_EQ(books::balancesOffTheirLines(db()), QStringList());
        EXPECT_EQ(books::linesNotInCents(db()), 0);
    }
    expectClosingIsLines(*periods().getFinancialPeriodById(*closed.id));
    EXPECT_TRUE(journal().findJournalEntry(*saleEntryId)) << "the standing sale keeps its entry";
    int stillHeld = 0;
    for (int n : held) stillHeld += n;
    EXPECT_EQ(qsizetype(RefusedRecords::list(db()).size()), stillHeld);
    for (const RefusedRecord& r : RefusedRecords::list(db())) EXPECT_FALSE(r.reason.isEmpty()) << r.key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PushedRandomBooks, ::testing::Values(3u, 17u, 4242u));

// Refused into a closed (or locked) period and before a closed first period, in the user's
// language; posted in the open period. An entry is not edited out of, nor into, a closed one.
TEST_F(ClosedPeriodBooks, NothingIsPostedIntoAClosedPeriod) {
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    const FinancialPeriod first = firstPeriod(3);
    post({{"12101", 100, 0}, {"421", 0, 100}}, first.startDate.addDays(4));
    const FinancialPeriod closed = closeFirst(first);
    const auto next = periods().findFinancialPeriods({{"status = ?", {"open"}}});
    ASSERT_EQ(next.size(), 1u);

    // A third period arrives locked from the cloud, after the open one.
    FinancialPeriod locked = FinancialPeriodDatabase::createPeriod(monthStart(0).addDays(-1), false, {}, monthStart(1));
    locked.status = QStringLiteral("locked");
    periods().insertFinancialPeriod(locked);

    struct Case {
        const char* what;
        DateTime date;
        bool refused;
    };
    const Case cases[] = {
        {"inside the closed period", closed.startDate.addDays(10), true},
        {"on its last day, late", closed.endDate.addMicros(23 * 3600000000LL), true},
        {"before the closed first period", closed.startDate.addDays(-40), true},
        {"inside a locked period", monthStart(1).addDays(5), true},
        {"inside the open period", next.front().startDate.addDays(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListenerErrorCapture errors(service->databaseListener());
        const auto posted = journal().createJournalEntry(entry({{"12101", 10, 0}, {"421", 0, 10}}, service->getCurrentJournalEntryNo(), c.date));
        EXPECT_EQ(!posted, c.refused);
        if (c.refused) {
            EXPECT_TRUE(errors.last().contains(QStringLiteral("الفترة المغلقة"))) << errors.last().toStdString();
        }
    }
    expectClosingIsLines(*periods().getFinancialPeriodById(*closed.id));

    std::vector<JournalEntry> inClosed, inOpen;
    for (const JournalEntry& e : journal().findJournalEntries())
        (e.date < next.front().startDate ? inClosed : inOpen).push_back(e);
    ASSERT_EQ(inClosed.size(), 1u);
    ASSERT_EQ(inOpen.size(), 1u);
    JournalEntry edited = *journal().findJournalEntryWithLines(*inClosed.front().id);
    edited.date = next.front().startDate.addDays(2);
    EXPECT_FALSE(journal().updateJournalEntry(edited)) << "taken out of the closed period";
    JournalEntry moved = *journal().findJournalEntryWithLines(*inOpen.front().id);
    moved.date = closed.startDate.addDays(2);
    EXPECT_FALSE(journal().updateJournalEntry(moved)) << "moved into the closed period";
    expectClosingIsLines(*periods().getFinancialPeriodById(*closed.id));
}

// What arrives dated inside a closed period (a terminal's late sale) moves to the first open day
// with its own date in the note; an entry of the open period stays as it is.
TEST_F(ClosedPeriodBooks, ALateArrivalIsBookedInTheOpenPeriod) {
    const FinancialPeriod closed = closeFirst(firstPeriod(2));
    const DateTime openDay = FinancialPeriodDatabase::endExclusive(closed.endDate);

    JournalEntry late = entry({{"12101", 10, 0}, {"421", 0, 10}}, {}, closed.startDate.addDays(6).addMicros(15 * 3600000000LL));
    late.note = QStringLiteral("Sale 000000042");
    EXPECT_TRUE(FinancialPeriodHelper::intoOpenPeriodOn(db(), late));
    EXPECT_TRUE(late.date.sameAs(openDay));
    const QString ownDay = QString::fromStdString(closed.startDate.addDays(6).toLocal().toIso().substr(0, 10));
    EXPECT_TRUE(late.note->startsWith(QStringLiteral("Sale 000000042"))) << late.note->toStdString();
    EXPECT_TRUE(late.note->contains(ownDay)) << late.note->toStdString();

    JournalEntry current = entry({{"12101", 10, 0}, {"421", 0, 10}}, {}, openDay.addDays(3));
    EXPECT_FALSE(FinancialPeriodHelper::intoOpenPeriodOn(db(), current));
    EXPECT_TRUE(current.date.sameAs(openDay.addDays(3)));
    EXPECT_FALSE(current.note);
}

// The first period opened on a device that already holds entries: they are in the stored
// balances and counted once, by its close, not again through its opening balances.
TEST_F(ClosedPeriodBooks, AFirstPeriodOpenedOverPostedEntriesCountsThemOnce) {
    post({{"12101", 300, 0}, {"421", 0, 300}}, monthStart(4));
    const FinancialPeriod first = firstPeriod(2);
    EXPECT_DOUBLE_EQ(first.openingBalances.at(QStringLiteral("12101")), 0);
    post({{"512", 50, 0}, {"12101", 0, 50}}, first.startDate.addDays(1));
    const FinancialPeriod closed = *periods().getFinancialPeriodById(*closeFirst(first).id);
    EXPECT_DOUBLE_EQ(closed.closingBalances.at(QStringLiteral("12101")), 250);
    EXPECT_DOUBLE_EQ(closed.totalRevenue, 300);
    EXPECT_DOUBLE_EQ(closed.totalExpenses, 50);
    expectClosingIsLines(closed);
}

}  // namespace
}  // namespace korvi::test
