/*
 * Sets up tests of the ledger and gives them the means to compare the books held in memory with
 * the rows in the database. A test builds an entry from account numbers, posts it through the
 * journal helper, then reads balances and the counter back by SQL, so a stale cache cannot hide a
 * wrong row.
 */
#pragma once
// A database service with a device (journal counter "000000000") and the default chart, and
// small builders of journal entries on accounts named by number.
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/shop/dbs_fixture.h"

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>

namespace korvi::test {

// Sets the local zone while it lives (Riyadh: UTC+3, no daylight saving).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone = "Asia/Riyadh") {
        const char* old = std::getenv("TZ");
        _had = old != nullptr;
        if (old) _old = old;
        // The old value is copied first because setenv may invalidate the pointer getenv gave.
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (_had) setenv("TZ", _old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // An unset TZ and an empty one both leave this text empty; the flag beside it tells them apart
    // on restore.
    std::string _old;
    bool _had = false;
};

class AccountingFixture : public DbServiceFixture {
protected:
    void SetUp() override {
        DbServiceFixture::SetUp();
        seedDevice();
        seedChart();
        // Last, so that a test's look at the queue starts from nothing left by seeding.
        clearQueue();
    }

    QString idOf(const char* accountNo) { return *byNo(accountNo).id; }

    struct Amount {
        const char* accountNo;
        double debit;
        double credit;
    };
    JournalEntryLine line(const Amount& a) {
        JournalEntryLine l;
        const Account* account = service->accounts.findByNo(QString::fromUtf8(a.accountNo));
        // An account number missing from the chart stands in as the id, with an empty name, so
        // such a line can still be built.
        l.accountId = account && account->id ? *account->id : QString::fromUtf8(a.accountNo);
        l.accountNo = QString::fromUtf8(a.accountNo);
        l.accountName = account ? account->name : QString();
        l.debit = a.debit;
        l.credit = a.credit;
        return l;
    }
    JournalEntry entry(std::initializer_list<Amount> amounts, const QString& serialNo = QString(),
                       const DateTime& date = DateTime::fromCivil(2024, 3, 10, 12)) {
        JournalEntry e;
        e.serialNo = serialNo;
        e.date = date;
        e.createdAt = date;
        e.type = QStringLiteral("manual");
        e.sourceType = QStringLiteral("Manual");
        e.user = QStringLiteral("u1");
        e.userName = QStringLiteral("Cashier");
        // Amounts go in as given, unrounded and with their sign, which lets tests feed the ledger
        // raw values.
        for (const auto& a : amounts) e.lines.push_back(line(a));
        return e;
    }

    JournalEntryHelper& journal() { return *service->journalEntryHelper; }

    // Stored balance of every seeded account, by number.
    std::map<std::string, double> balances() {
        std::map<std::string, double> out;
        for (const Json& r : db().query("SELECT accountNo, balance FROM accounts")) out[r["accountNo"]] = r["balance"].get<double>();
        return out;
    }
    // Every cached balance equals its row.
    void expectCacheMatchesRows() {
        // Walks the cache, so a row without a cached account goes unnoticed here.
        for (const Account& a : service->accounts) {
            EXPECT_DOUBLE_EQ(a.balance, storedBalance(a.accountNo.toStdString().c_str())) << a.accountNo.toStdString();
        }
    }
    qint64 count(const char* sql) { return db().queryValue(sql).get<qint64>(); }
    QString storedCounter() { return qstr(db().queryValue("SELECT currentJournalEntry FROM device")); }
};

}  // namespace korvi::test
