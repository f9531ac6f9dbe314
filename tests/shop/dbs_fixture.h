#pragma once
// A database service over a fresh korvi.db in a temporary application-support folder, with
// helpers to seed a device, the default chart and users, and to read the change queue.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/test_env.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace korvi::test {

// Collects the console lines written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() { _previous = qInstallMessageHandler(&ConsoleCapture::handle); current() = this; }
    ~ConsoleCapture() { qInstallMessageHandler(_previous); current() = nullptr; }
    const QStringList& lines() const { return _lines; }
    bool contains(const QString& text) const {
        for (const auto& l : _lines) if (l.contains(text)) return true;
        return false;
    }

private:
    static ConsoleCapture*& current() { static ConsoleCapture* c = nullptr; return c; }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current()) current()->_lines << message;
    }
    QtMessageHandler _previous = nullptr;
    QStringList _lines;
};

class DbServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        shared = std::make_unique<LocalShared>(env.file("store.bl"));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
    }

    SqliteDatabase& db() { return service->database(); }

    Device seedDevice(const QString& currentSell = QStringLiteral("000000000")) {
        Device d;
        d.uuid = QStringLiteral("dev-uuid");
        d.companyName = QStringLiteral("Shop");
        d.shopName = QStringLiteral("Shop");
        d.currentSell = currentSell;
        d.currentBuy = QStringLiteral("000000000");
        d.currentBond = QStringLiteral("000000000");
        d.currentJournalEntry = QStringLiteral("000000000");
        auto stored = service->deviceHelper->createDevice(d);
        service->initDevice();
        return *stored;
    }

    // The default chart, stored directly and loaded into the cache.
    void seedChart() {
        db().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db().insertRow("accounts", accountFromSeed(seed).toMap());
        });
        service->applicationStarted();
    }

    // A copy: the cache behind findByNo is rebuilt by reloads and repairs, and a reference kept
    // across one would read freed memory.
    Account byNo(const char* accountNo) {
        const Account* a = service->accounts.findByNo(QString::fromUtf8(accountNo));
        EXPECT_NE(a, nullptr) << accountNo;
        return a ? *a : Account{};
    }

    double storedBalance(const char* accountNo) {
        return db().queryValue("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({accountNo})).get<double>();
    }

    User makeUser(const QString& username, const QString& name = QStringLiteral("Someone")) {
        User u;
        u.name = name;
        u.username = username;
        u.roles = {QStringLiteral("sell")};
        u.password = QStringLiteral("secret-1");
        return u;
    }

    // The change queue as "table/record/OPERATION" texts, oldest first.
    QStringList queued() {
        QStringList out;
        for (const Json& r : db().query("SELECT tableName, recordId, operation FROM sync_queue ORDER BY id")) {
            out << qstr(r["tableName"]) + "/" + qstr(r["recordId"]) + "/" + qstr(r["operation"]);
        }
        return out;
    }
    void clearQueue() { db().execute("DELETE FROM sync_queue"); }

    TempAppSupport env;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
};

}  // namespace korvi::test
