/*
 * Switches cost accounting on or off in the device row and, after switching on, has the reserved
 * accounts seeded. toggle() sets the busy flag and gives runSlow() two functions: the first does
 * the database work, the second turns its result into an error text or a notice. Both share one
 * Outcome, and changed() is emitted at the start and at the end so that the page follows the busy
 * state.
 */
#include "korvi_pos/screens/settings/cost_accounting_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/production/manufacturing_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <memory>

namespace korvi {

CostAccountingState::CostAccountingState(QObject* parent) : SettingsPageState(parent) {}

void CostAccountingState::providerReady() {
    // The unique connection keeps a repeated call from forwarding the provider's signal twice.
    connect(provider(), &AppProvider::changed, this, &CostAccountingState::changed, Qt::UniqueConnection);
    Q_EMIT changed();
}

bool CostAccountingState::hasDevice() const { return database() && database()->device.has_value(); }

// hasDevice() comes first because the row is an optional that must not be dereferenced when empty.
bool CostAccountingState::enabled() const { return hasDevice() && database()->device->costAccountingEnabled; }

// The order of the checks matters: a report with warnings shows only those, one per line and for
// longer, and leaves out the counts below.
CostAccountingState::Notice CostAccountingState::seedNotice(const SeedAccountsReport& report) {
    if (report.noOp()) {
        return {logicText("reservedAccountsAlreadyReady", QStringLiteral("Reserved accounts already ready")), QStringLiteral("success"), 3000};
    }
    if (!report.warnings.isEmpty()) {
        QStringList lines{logicText("warningsDuringAccountCreation", QStringLiteral("Warnings during account creation:"))};
        for (const QString& w : report.warnings) lines << QStringLiteral("• ") + w;
        return {lines.join(QLatin1Char('\n')), QStringLiteral("warning"), 8000};
    }
    // Only counts above zero are named. With 4 created and none archived the English text is
    // "Created 4 accounts (1241 / 1242 / 547 / 548)".
    QStringList parts;
    const QString created = QString::number(report.created.size());
    const QString archived = QString::number(report.archived.size());
    if (!report.created.empty()) parts << logicText("createdNAccounts", QStringLiteral("Created %1 accounts").arg(created), {created});
    if (!report.archived.isEmpty())
        parts << logicText("archivedNOldAccounts", QStringLiteral("and archived %1 old accounts").arg(archived), {archived});
    return {parts.join(QLatin1Char(' ')) + QStringLiteral(" (1241 / 1242 / 547 / 548)"), QStringLiteral("success"), 0};
}

void CostAccountingState::toggle() {
    // A second press while the first is still being handled is dropped, as is one without a device
    // row.
    if (_busy || !hasDevice()) return;
    const bool next = !database()->device->costAccountingEnabled;
    _busy = true;
    // The message of an earlier attempt goes away before the new one starts.
    _error.clear();
    Q_EMIT changed();

    // What the action found, handed from the work to the page.
    struct Outcome {
        bool saved = false;
        std::optional<SeedAccountsReport> seeded;
        QString seedFailure;
    };
    // Held by shared pointer because both functions need the same object and may run after
    // toggle() has returned.
    auto outcome = std::make_shared<Outcome>();
    QPointer<CostAccountingState> self(this);
    // Taken now, so that the work needs no call on the page to reach the database.
    DatabaseService* db = database();
    runSlow(
        [self, db, next, outcome] {
            // An exception is caught inside the work and leaves saved at false, which the second
            // function reports as a failed save.
            try {
                outcome->saved = db->deviceHelper->setCostAccountingEnabled(next);
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("settings.costAccounting.save"), QString::fromUtf8(e.what()));
            }
            // Seeding follows only while the page is shown; switching off again and on repeats it.
            if (!outcome->saved || !next || !self) return;
            // A seeding failure does not undo the saved switch; it only travels on as text.
            try {
                outcome->seeded = db->manufacturingHelper->ensureSeededAccounts();
            } catch (const std::exception& e) {
                outcome->seedFailure = QString::fromUtf8(e.what());
                appLogError(QStringLiteral("settings.costAccounting.seed"), outcome->seedFailure);
            }
        },
        [this, outcome] {
            // The first failure wins: save, then seeding. Switching off successfully matches none
            // of the branches and ends without a notice.
            if (!outcome->saved) {
                _error = logicText("failedToSaveSetting", QStringLiteral("Failed to save setting. Try again."));
            } else if (!outcome->seedFailure.isEmpty()) {
                _error = logicText("failedToCreateReservedAccounts",
                                   QStringLiteral("Failed to create reserved accounts: ") + outcome->seedFailure,
                                   {outcome->seedFailure});
            } else if (outcome->seeded) {
                const Notice notice = seedNotice(*outcome->seeded);
                report(notice.text, notice.kind, notice.durationMs);
            }
            // Reached on all branches above; while the flag stays set, toggle() does nothing.
            _busy = false;
            Q_EMIT changed();
        });
}

}  // namespace korvi
