// Legacy vouchers become two-line journal entries at every start and as they arrive, each once,
// all or nothing, inside the open period.
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/sync/action_handler.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

class VoucherConversionTest : public DbServiceFixture {
protected:
    void addAccount(const QString& id, const QString& no, const QString& subType, const QString& name = {},
                    const std::optional<QString>& parentNo = std::nullopt) {
        Account a;
        a.id = id;
        a.accountNo = no;
        a.name = name.isEmpty() ? QStringLiteral("acc ") + no : name;
        a.type = QStringLiteral("debtor");
        a.subType = subType;
        a.parentNo = parentNo;
        db().insertRow("accounts", a.toMap());
    }
    void addBond(const QString& id, const QString& from, const QString& to, const QString& type, double price,
                 std::optional<QString> note = std::nullopt, qint64 syncStatus = 0) {
        db().insertRow("bonds", bond(id, from, to, type, price, note, syncStatus).toMap());
    }
    static Bond bond(const QString& id, const QString& from, const QString& to, const QString& type, double price,
                     std::optional<QString> note = std::nullopt, qint64 syncStatus = 0) {
        Bond b;
        b.id = id;
        b.serialNo = QStringLiteral("000000007");
        b.fromAccount = from;
        b.toAccount = to;
        b.type = type;
        b.price = price;
        b.note = note;
        b.user = QStringLiteral("u1");
        b.userName = QStringLiteral("Clerk");
        b.createdAt = DateTime::fromCivil(2024, 3, 1, 10, 0);
        b.syncStatus = syncStatus;
        return b;
    }
    qint64 count(const char* table) {
        return db().queryValue(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
    }
    QString entryTypeOf(const QString& bondId) {
        return qstr(db().queryValue("SELECT type FROM journal_entries WHERE note LIKE ?",
                                    Json::array({("%[bondId:" + bondId + "]").toStdString()})));
    }
    int convert() { return BondToJournalEntryMigration(db()).run(); }
};

TEST(VoucherTypeMapping, TypesAndPaymentAccountKinds) {
    auto account = [](const QString& id, const QString& subType) {
        Account a;
        a.id = id;
        a.subType = subType;
        return a;
    };
    const QHash<QString, Account> chart = {
        {"cash", account("cash", "cash")},   {"bank", account("bank", "Bank")},
        {"exp", account("exp", "expense")},  {"cust", account("cust", "customer")},
        {"supp", account("supp", "Payable")}, {"other", account("other", "budget")},
    };
    auto lookup = [&](const QString& id) -> const Account* {
        auto it = chart.constFind(id);
        return it == chart.constEnd() ? nullptr : &*it;
    };
    struct Case {
        const char* type;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"sale_dual_epayment", "", "", "sale"},
        {"credit_note", "", "", "sale_return"},
        {"purchase_delayed", "", "", "purchase"},
        {"purchase_return", "", "", "purchase_return"},
        {"debit_note", "", "", "debit_note"},
        {"salary", "cash", "exp", "manual"},
        {"payment", "cash", "exp", "expense"},
        {"payment", "exp", "cash", "expense"},
        {"payment", "bank", "cash", "cash_transfer"},
        {"payment", "cust", "supp", "customer_payment"},
        {"payment", "cash", "cust", "customer_payment"},
        {"payment", "supp", "cash", "supplier_payment"},
        {"payment", "other", "cash", "manual"},
        {"payment", "missing", "exp", "manual"},
    };
    for (const Case& c : cases) {
        Bond b;
        b.type = c.type;
        b.fromAccount = c.from;
        b.toAccount = c.to;
        EXPECT_EQ(mapBondTypeToJEType(b, lookup), QString(c.expected)) << c.type << " " << c.from << "→" << c.to;
    }
}

TEST_F(VoucherConversionTest, EachVoucherBecomesABalancedEntryAndLeavesTheTable) {
    seedDevice();
    db().execute("UPDATE device SET currentBond = '000000120', currentJournalEntry = '000000045'");
    addAccount("cash", "1211", "cash", "Cash box");
    addAccount("exp", "51", "expense");
    addBond("b1", "cash", "exp", "payment", 40.5, QStringLiteral("rent"));
    addBond("b2", "cash", "gone", "payment", 9);      // an account that no longer exists
    addBond("b3", "exp", "cash", "salary", 3);

    EXPECT_EQ(convert(), 2);

    // The voucher whose account is missing waits for it.
    EXPECT_EQ(qstr(db().queryValue("SELECT group_concat(id) FROM bonds")), "b2");
    EXPECT_EQ(count("journal_entries"), 2);
    EXPECT_EQ(entryTypeOf("b1"), "expense");
    EXPECT_EQ(entryTypeOf("b3"), "manual");
    // Numbered on from the journal counter; the voucher's own number stays in the note.
    const auto entry = db().queryOne("SELECT * FROM journal_entries WHERE note = 'rent Voucher 000000007 [bondId:b1]'");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ((*entry)["serialNo"], "000000046");
    // An ordinary entry: waiting for the cloud and queued for it.
    EXPECT_EQ((*entry)["syncStatus"], 0);
    EXPECT_TRUE(queued().contains("journal_entries/" + qstr((*entry)["id"]) + "/CREATE"));
    const auto lines = db().query("SELECT accountNo, accountName, debit, credit FROM journal_entry_lines "
                                  "WHERE journalEntryId = ? ORDER BY rowid",
                                  Json::array({(*entry)["id"]}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["accountNo"], "51");
    EXPECT_EQ(lines[0]["debit"], 40.5);
    EXPECT_EQ(lines[1]["accountName"], "Cash box");
    EXPECT_EQ(lines[1]["credit"], 40.5);
    EXPECT_EQ(db().queryValue("SELECT note FROM journal_entries WHERE note LIKE '%b3]'"), "Voucher 000000007 [bondId:b3]");
    EXPECT_EQ(db().queryValue("SELECT serialNo FROM journal_entries WHERE note LIKE '%b3]'"), "000000047");
    EXPECT_EQ(db().queryValue("SELECT currentJournalEntry FROM device"), "000000047");
    // Balances are not moved: the vouchers were posted when they were made.
    EXPECT_EQ(db().queryValue("SELECT SUM(balance) FROM accounts").get<double>(), 0.0);

    // Vouchers arriving after a conversion are converted too; one received again is not.
    addBond("b4", "cash", "exp", "payment", 1);
    addBond("b1", "cash", "exp", "payment", 40.5, QStringLiteral("rent"));
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(entryTypeOf("b4"), "expense");
    EXPECT_EQ(count("journal_entries"), 3);
    EXPECT_EQ(qstr(db().queryValue("SELECT group_concat(id) FROM bonds")), "b2");
}

// A voucher dated inside a closed period (or before the first one) is posted on the open
// period's first day with its own date in the note: the closed period keeps the lines its
// balances were taken from. One dated inside the open period keeps its date.
TEST_F(VoucherConversionTest, AVoucherDatedBeforeTheOpenPeriodIsPostedOnItsFirstDay) {
    seedDevice();
    addAccount("cash", "1211", "cash");
    addAccount("exp", "51", "expense");
    FinancialPeriod closed = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 2, 29), false, {},
                                                                   DateTime::fromCivil(2024, 1, 1));
    closed.status = QStringLiteral("closed");
    service->financialPeriodHelper->insertFinancialPeriod(closed);
    const FinancialPeriod open = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 4, 30), false, {},
                                                                       DateTime::fromCivil(2024, 3, 1));
    service->financialPeriodHelper->insertFinancialPeriod(open);

    struct Case {
        const char* id;
        DateTime made;
        DateTime posted;
        const char* note;
    };
    const Case cases[] = {
        {"in-closed", DateTime::fromCivil(2024, 2, 10, 9), DateTime::fromCivil(2024, 3, 1), "Voucher 000000007 2024-02-10 [bondId:in-closed]"},
        {"before-all", DateTime::fromCivil(2023, 12, 5, 9), DateTime::fromCivil(2024, 3, 1), "Voucher 000000007 2023-12-05 [bondId:before-all]"},
        {"in-open", DateTime::fromCivil(2024, 3, 20, 9), DateTime::fromCivil(2024, 3, 20, 9), "Voucher 000000007 [bondId:in-open]"},
    };
    for (const Case& c : cases) {
        addBond(c.id, "cash", "exp", "payment", 10);
        db().execute("UPDATE bonds SET createdAt = ? WHERE id = ?", Json::array({c.made.toIso(), c.id}));
    }
    EXPECT_EQ(convert(), 3);
    for (const Case& c : cases) {
        const auto entry = db().queryOne("SELECT * FROM journal_entries WHERE note LIKE ?", Json::array({std::string("%[bondId:") + c.id + "]"}));
        ASSERT_TRUE(entry.has_value()) << c.id;
        EXPECT_EQ(qstr((*entry)["note"]), c.note);
        EXPECT_TRUE(DateTime::parse(qstr((*entry)["date"]).toStdString())->sameAs(c.posted)) << c.id;
    }
}

TEST_F(VoucherConversionTest, ConvertedVouchersNeverRepeatAJournalNumber) {
    seedDevice();
    db().execute("UPDATE device SET currentBond = '000000045', currentJournalEntry = '000000007'");
    addAccount("cash", "1211", "cash");
    // An entry already holds number 7, the number every voucher below carries.
    db().insertRow("journal_entries", Json{{"id", "je-7"}, {"serialNo", "000000007"}, {"date", "2024-01-01T00:00:00.000"},
                                           {"type", "manual"}, {"user", "u1"}, {"userName", "Clerk"},
                                           {"createdAt", "2024-01-01T00:00:00.000"}, {"syncStatus", 1},
                                           {"lastModified", "2024-01-01T00:00:00.000"}});
    addBond("b1", "cash", "cash", "payment", 5);
    addBond("b2", "cash", "cash", "payment", 6);
    EXPECT_EQ(convert(), 2);
    EXPECT_EQ(db().queryValue("SELECT group_concat(serialNo, ',') FROM (SELECT serialNo FROM journal_entries ORDER BY serialNo)"),
              "000000007,000000008,000000009");
    EXPECT_EQ(db().queryValue("SELECT currentJournalEntry FROM device"), "000000009");
}

TEST_F(VoucherConversionTest, OnlyDeletedVouchersAreNeitherConvertedNorRemoved) {
    addAccount("cash", "1211", "cash");
    addBond("b1", "cash", "cash", "payment", 5, std::nullopt, -1);
    EXPECT_EQ(convert(), 0);
    EXPECT_EQ(count("bonds"), 1);
    EXPECT_EQ(count("journal_entries"), 0);
}

TEST_F(VoucherConversionTest, AFailureHalfWayLeavesEverythingAsItWas) {
    seedDevice();
    db().execute("UPDATE device SET currentBond = '000000120', currentJournalEntry = '000000045'");
    addAccount("cash", "1211", "cash");
    addAccount("exp", "51", "expense");
    addBond("b1", "cash", "exp", "payment", 1);
    addBond("b2", "cash", "exp", "payment", 2);
    db().execute("CREATE TEMP TRIGGER die_midway BEFORE INSERT ON journal_entry_lines "
                 "WHEN (SELECT COUNT(*) FROM journal_entry_lines) >= 3 BEGIN SELECT RAISE(ABORT, 'disk gone'); END");

    EXPECT_THROW(convert(), std::exception);

    EXPECT_EQ(count("bonds"), 2);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_EQ(count("journal_entry_lines"), 0);
    EXPECT_EQ(db().queryValue("SELECT currentJournalEntry FROM device"), "000000045");

    db().execute("DROP TRIGGER die_midway");
    EXPECT_EQ(convert(), 2);
}

// Vouchers the cloud pushes become journal lines as each one arrives, not only the first batch.
TEST_F(VoucherConversionTest, VouchersPushedByTheCloudAreConvertedAsTheyArrive) {
    seedDevice();
    addAccount("cash", "1211", "cash");
    addAccount("exp", "51", "expense");
    service->reloadAccountCache();
    ActionHandler handler(*service);
    const auto expenses = [&] { return db().queryValue("SELECT balance FROM accounts WHERE id = 'exp'").get<double>(); };
    for (const char* id : {"p1", "p2", "p1"}) {
        Bond b = bond(QString::fromLatin1(id), QStringLiteral("cash"), QStringLiteral("exp"), QStringLiteral("payment"), 25);
        b.createdAt = DateTime::now();
        handler.apply(QStringLiteral("bond"), QStringLiteral("new"), b.toServerUpdate());
        EXPECT_EQ(entryTypeOf(b.id.value()), "expense") << id;
        EXPECT_EQ(count("bonds"), 0) << id;
    }
    // The first voucher delivered again is in the books once.
    EXPECT_EQ(count("journal_entries"), 2);
    // The device the screens number from holds the counter the conversion moved.
    EXPECT_EQ(service->device->currentJournalEntry, qstr(db().queryValue("SELECT currentJournalEntry FROM device")));
    EXPECT_DOUBLE_EQ(expenses(), 50);
}

TEST_F(VoucherConversionTest, OpeningTheDatabaseConvertsTheVouchers) {
    seedDevice();
    addAccount("cash", "1211", "cash");
    addAccount("exp", "51", "expense");
    addBond("b1", "cash", "exp", "payment", 12);
    service.reset();
    service = std::make_unique<DatabaseService>(*shared);
    service->open();
    EXPECT_EQ(count("bonds"), 0);
    EXPECT_EQ(entryTypeOf("b1"), "expense");
}

// The conversion posts through the ledger: a voucher naming a group is booked on the group's
// posting account, one naming a group without any stays a voucher, no line is ever on a group,
// and every stored balance is its lines' once more.
TEST_F(VoucherConversionTest, AVoucherOnAGroupIsBookedOnItsPostingAccountOrWaits) {
    seedDevice();
    seedChart();
    addAccount(QStringLiteral("acc-51801"), QStringLiteral("51801"), QStringLiteral("expense"), {}, QStringLiteral("518"));
    service->reloadAccountCache();
    clearQueue();
    const QString cash = *service->accounts.findByNo(QStringLiteral("12101"))->id;
    const QString group518 = *service->accounts.findByNo(QStringLiteral("518"))->id;
    const QString group511 = *service->accounts.findByNo(QStringLiteral("511"))->id;
    // Stored through the voucher service, as pushed: their balances moved then.
    for (const Bond& b : {bond("g1", cash, group518, "payment", 500), bond("g2", cash, group511, "payment", 70)})
        service->bondHelper->applyServerUpsert(b.toServerUpdate());
    db().execute("UPDATE bonds SET syncStatus = 0");

    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(qstr(db().queryValue("SELECT group_concat(id) FROM bonds")), "g2") << "511 has no posting account";
    EXPECT_EQ(qstr(db().queryValue("SELECT group_concat(l.accountNo, ',') FROM journal_entry_lines l JOIN journal_entries e "
                                   "ON e.id = l.journalEntryId WHERE e.note LIKE '%[bondId:g1]%'")),
              "51801,12101");
    EXPECT_EQ(count("journal_entry_lines l JOIN accounts a ON a.id = l.accountId WHERE a.isPrimary = 1"), 0);
    const QString entryId = qstr(db().queryValue("SELECT id FROM journal_entries"));
    EXPECT_TRUE(queued().contains("journal_entries/" + entryId + "/CREATE"));
    // The group's balance is its member's again; the voucher that waits still holds its own.
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '51801'").get<double>(), 500);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '518'").get<double>(), 500);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '12101'").get<double>(), -570);
}

// A partly recovered shop keeps its vouchers as they are, whether it is opened again or a
// voucher is pushed: the entries that hold them may not be downloaded yet. Once the recovery is
// over, the next start converts them.
TEST_F(VoucherConversionTest, APartlyRecoveredShopConvertsNothingUntilItsRecoveryIsOver) {
    seedDevice();
    addAccount("cash", "1211", "cash");
    addAccount("exp", "51", "expense");
    addBond("b1", "cash", "exp", "payment", 12);
    RecoveryMark::begin(db());
    service.reset();
    service = std::make_unique<DatabaseService>(*shared);
    service->open();
    ActionHandler handler(*service);
    Bond pushed = bond(QStringLiteral("b2"), QStringLiteral("cash"), QStringLiteral("exp"), QStringLiteral("payment"), 5);
    pushed.createdAt = DateTime::now();
    handler.apply(QStringLiteral("bond"), QStringLiteral("new"), pushed.toServerUpdate());
    EXPECT_EQ(count("bonds"), 2);
    EXPECT_EQ(count("journal_entries"), 0);

    RecoveryMark::finish(db());
    service.reset();
    service = std::make_unique<DatabaseService>(*shared);
    service->open();
    EXPECT_EQ(count("bonds"), 0);
    EXPECT_EQ(count("journal_entries"), 2);
}

}  // namespace
}  // namespace korvi::test
