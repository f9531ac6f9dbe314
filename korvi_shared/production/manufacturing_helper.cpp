/*
 * Brings the chart of accounts into the shape cost accounting needs: it archives two old accounts
 * if they are empty, then adds those from a fixed table that are missing. A problem reported for a
 * single account becomes a warning and the rest goes on, while an exception undoes the whole run.
 * A repeated run skips the numbers already present.
 */
#include "korvi_shared/production/manufacturing_helper.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"

#include <cmath>

namespace korvi {

namespace {

struct ManufacturingAccount {
    const char* accountNo;
    const char* name;
    const char* parentNo;
    const char* subType;
};

// Parents are not made here, so 124 and 54 must already be in the chart. postProduceN finds 1242,
// 547 and 548 by these numbers, so both places must change together.
constexpr ManufacturingAccount kAccounts[] = {
    {"1241", "إنتاج تحت التشغيل", "124", "budget"},
    {"1242", "إنتاج تام", "124", "budget"},
    {"547", "تكلفة عمالة التصنيع", "54", "trading"},
    {"548", "أعباء تصنيع غير مباشرة", "54", "trading"},
};

}  // namespace

ManufacturingHelper::ManufacturingHelper(DatabaseService& service) : _service(service) {}

SeedAccountsReport ManufacturingHelper::ensureSeededAccounts() {
    // A missing device counts as disabled, and the throw comes before the transaction opens.
    if (!_service.device || !_service.device->costAccountingEnabled)
        throw ManufacturingDisabledError(
            "Cost Accounting module is disabled on this device. Enable Device.costAccountingEnabled before calling "
            "ManufacturingHelper methods.");
    SeedAccountsReport report;
    SqliteDatabase& db = _service.database();
    const auto numberTaken = [&](const QString& no) {
        return db.queryOne("SELECT 1 FROM accounts WHERE accountNo = ? LIMIT 1", Json::array({no.toStdString()})).has_value();
    };
    try {
        SqliteTransaction txn(db);
        for (const char* old : {"130", "132"}) {
            const auto rows = db.query("SELECT id, balance FROM accounts WHERE accountNo = ? AND COALESCE(archived, 0) = 0 LIMIT 1",
                                       Json::array({old}));
            if (rows.empty()) continue;
            const double balance = rows[0]["balance"].is_number() ? rows[0]["balance"].get<double>() : 0;
            // Balances are floating point, so less than 0.01 either way counts as empty: 0.004 is
            // archived, -5 is kept and reported.
            if (std::abs(balance) < 0.01) {
                _service.accountHelper->archiveAccount(qstr(rows[0]["id"]));
                report.archived << QString::fromUtf8(old);
            } else {
                report.warnings << QStringLiteral("تم تخطي الحساب %1 لأنه يحمل رصيداً (%2) — يلزم إعادة تخصيصه يدويًا.")
                                       .arg(QString::fromUtf8(old), QString::number(balance, 'f', 2));
            }
        }
        for (const ManufacturingAccount& spec : kAccounts) {
            const QString no = QString::fromUtf8(spec.accountNo);
            // Numbers are unique in the chart: an archived account keeps its number.
            if (numberTaken(no)) continue;
            const QString name = QString::fromUtf8(spec.name);
            const QString parent = QString::fromUtf8(spec.parentNo);
            // Without 54, both 547 and 548 end as warnings, while 1241 and 1242 can still be
            // created.
            if (!numberTaken(parent)) {
                report.warnings << QStringLiteral("فشل إنشاء الحساب %1 (%2) — تحقّق من وجود الحساب الأب رقم %3.").arg(no, name, parent);
                continue;
            }
            Account a;
            a.id = BsonId::generate();
            a.name = name;
            a.accountNo = no;
            a.type = QStringLiteral("debtor");
            a.subType = QString::fromUtf8(spec.subType);
            a.parentNo = parent;
            a.syncStatus = 0;
            a.lastModified = DateTime::now();
            if (auto stored = _service.accountHelper->createAccount(a)) report.created.push_back(*stored);
            else report.warnings << QStringLiteral("فشل إنشاء الحساب %1 (%2) — تحقّق من وجود الحساب الأب رقم %3.").arg(no, name, parent);
        }
        txn.commit();
    } catch (...) {
        // The chart cache may hold accounts the rollback removed.
        std::vector<Account> chart;
        // The transaction object has gone out of scope by now and rolled back, so this query reads
        // the restored rows, and the cache is rebuilt from them before the exception goes on to
        // the caller.
        for (const Json& row : db.query("SELECT * FROM accounts")) chart.push_back(Account::fromMap(row));
        _service.accounts.replaceAll(std::move(chart));
        throw;
    }
    return report;
}

}  // namespace korvi
