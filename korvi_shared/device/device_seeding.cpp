/*
 * Fills a shop database that lacks its starting rows, and separately brings the device's document
 * counters up to the documents already stored. Seeding runs through the service's helpers:
 * accounts first, then user, unit and financial period. The user and unit steps act only when
 * their table is found empty; the chart step has no such test, so it belongs on an empty chart.
 */
#include "korvi_shared/device/device_seeding.h"

#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/device/permissions.h"

#include <QRegularExpression>

#include <optional>
#include <string>

namespace korvi::EnhancedSalesExtension {

// An unset variable and an empty one both lead to the default without a message. A malformed value
// such as "12345" does print one, which names the variable and leaves the value out.
QString initialAdminPassword() {
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString configured = qEnvironmentVariable(kInitialAdminPasswordVariable);
    if (configured.isEmpty()) return QString::fromLatin1(kDefaultInitialAdminPassword);
    if (sixDigits.match(configured).hasMatch()) return configured;
    databaseConsole(QStringLiteral("[database] %1 is not six decimal digits; the default password is used")
                        .arg(QString::fromLatin1(kInitialAdminPasswordVariable)));
    return QString::fromLatin1(kDefaultInitialAdminPassword);
}

bool ensureDefaultUser(DatabaseService& service) {
    if (!service.userHelper->findUsers().empty()) return false;
    User admin;
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.password = initialAdminPassword();
    // This is the same list isAdministrator checks against, so the seeded user passes that test;
    // with one role fewer it would not.
    admin.roles = canonicalRoleNames();
    return service.userHelper->createUser(admin).has_value();
}

bool ensureDefaultUnit(DatabaseService& service) {
    UnitHelper units(service.database(), service);
    if (!units.findUnits(Json::object(), helpers::Paging{.limit = 1}).empty()) return false;
    Unit piece;
    piece.name = QStringLiteral("قطعة");
    piece.nameEn = QStringLiteral("Piece");
    return bool(units.createUnit(piece));
}

namespace {

// The highest document number of a table's column read as an integer; nullopt without one.
std::optional<qint64> highestNumber(SqliteDatabase& db, const char* table, const char* column) {
    // The cast makes the comparison numeric: as text, "9" would rank above "000000010". SQLite
    // casts text without leading digits to 0. With no numbered document MAX gives NULL, which
    // becomes std::nullopt. Table and column are spliced into the statement, so pass only fixed
    // names.
    const Json value = db.queryValue(std::string("SELECT MAX(CAST(") + column + " AS INTEGER)) FROM " + table + " WHERE " +
                                     column + " IS NOT NULL AND " + column + " != ''");
    if (value.is_null()) return std::nullopt;
    return value.get<qint64>();
}

// A blank or non-numeric counter counts as 0, so any positive document number replaces it.
qint64 counterValue(const QString& counter) {
    bool ok = false;
    const qint64 n = counter.toLongLong(&ok);
    return ok ? n : 0;
}

}  // namespace

bool resyncSerialCounters(DatabaseService& service) {
    std::optional<Device> device = service.deviceHelper->getDevice();
    if (!device) return false;
    const struct {
        const char* table;
        const char* column;
        QString Device::*counter;
    } series[] = {{"sales", "invoiceNo", &Device::currentSell},
                  {"purchases", "invoiceNo", &Device::currentBuy},
                  {"bonds", "serialNo", &Device::currentBond},
                  {"journal_entries", "serialNo", &Device::currentJournalEntry}};
    bool changed = false;
    for (const auto& s : series) {
        const std::optional<qint64> highest = highestNumber(service.database(), s.table, s.column);
        // Highest 42 against counter "000000040" stores "000000042"; highest 40 against
        // "000000042" changes nothing, because lowering a counter would hand out used numbers
        // again.
        if (!highest || *highest <= counterValue((*device).*s.counter)) continue;
        (*device).*s.counter = QStringLiteral("%1").arg(*highest, 9, 10, QLatin1Char('0'));
        changed = true;
    }
    if (!changed) return false;
    // All raised counters go out in one row write, and the service reloads its device only once
    // that write succeeded.
    if (!service.deviceHelper->updateDevice(*device)) return false;
    service.initDevice();
    return true;
}

void seedChartOfAccounts(DatabaseService& service, const Progress& progress) {
    const int total = int(kDefaultChartOfAccounts.size());
    int created = 0;
    for (const SeedAccount& seed : kDefaultChartOfAccounts) {
        service.accountHelper->createAccount(accountFromSeed(seed));
        // Counted after the account exists, so an exception leaves the last reported progress at
        // the accounts really created.
        ++created;
        if (progress) progress(created, total);
    }
}

bool initDeviceData(DatabaseService& service, const Progress& progress) {
    seedChartOfAccounts(service, progress);
    ensureDefaultUser(service);
    ensureDefaultUnit(service);
    service.financialPeriodHelper->initializeFinancialPeriodSystem();
    return true;
}

}  // namespace korvi::EnhancedSalesExtension
