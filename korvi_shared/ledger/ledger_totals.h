#pragma once
// Ledger figures summed in SQL, never by loading entries: the movements of a range per account,
// rolled up through the chart like posting rolls balances up, and the balances as at an instant.
// Whole months come from the stored monthly totals where the database has them; only the days
// at the range's ends are read from the lines.
// Works on any connection (a worker's own read connection included) and a copy of the chart.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvi {

class AccountCache;
class SqliteDatabase;

struct LedgerMovement {
    double debit = 0;
    double credit = 0;
    qint64 lines = 0;
};

class LedgerTotals {
public:
    explicit LedgerTotals(SqliteDatabase& db) : _db(db) {}
    // Only the lines on these accounts (ids); none given: every account's. The lines are then
    // found from the accounts' own index or from the entries' dates, whichever walks fewer.
    LedgerTotals(SqliteDatabase& db, QStringList accountIds) : _db(db), _scope(std::move(accountIds)) {}

    // Σ debit and Σ credit per account id of the lines of the entries dated in [from, toExclusive);
    // a missing bound is open. Date texts may be local or UTC: the days clear of any zone offset
    // are summed by text, the entries near the two bounds are settled by instant.
    QHash<QString, LedgerMovement> movements(const std::optional<DateTime>& from,
                                             const std::optional<DateTime>& toExclusive);

    // Each account's movement in its own sense (debtor: debit − credit, else credit − debit), on
    // the account and on every group above it, keyed by account id.
    static QHash<QString, double> rollUp(const AccountCache& chart, const QHash<QString, LedgerMovement>& movements);
    // The same keyed by account number (the first account of a number in chart order).
    static QHash<QString, double> rollUpByNo(const AccountCache& chart, const QHash<QString, LedgerMovement>& movements);

    // Every account's balance as at the instant, by id: the stored (cached) balance less the
    // rolled-up movements dated at or after it.
    QHash<QString, double> balancesAsAt(const AccountCache& chart, const DateTime& instant);

private:
    // From the stored monthly totals: the whole local months inside the range, and the lines of
    // the days before the first of them and after the last.
    QHash<QString, LedgerMovement> byMonths(const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive);
    void sumMonths(QHash<QString, LedgerMovement>& into, const std::string& first, const std::string& lastExclusive);
    // From the lines alone.
    QHash<QString, LedgerMovement> ofLines(const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive);
    void sumByText(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high);
    void sumByInstant(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high,
                      const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive);
    QHash<QString, LedgerMovement> dated(const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive);
    // The scope's whole sums less what lies before and after the range.
    QHash<QString, LedgerMovement> complemented(const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive);
    // "?,?,…" for the scope's ids, appended to `args`.
    std::string scopeList(Json& args) const;
    // The lines of the entries dated in [low, high) (texts; empty: open): the FROM and WHERE
    // parts, with their arguments appended.
    std::string linesOfDates(const std::string& low, const std::string& high, Json& args);

    SqliteDatabase& _db;
    QStringList _scope;
    bool _byAccount = false;
    std::optional<bool> _monthsStored;
};

}  // namespace korvi
