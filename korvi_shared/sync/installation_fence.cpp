/*
 * Records in a one-row table that this installation was replaced, answers whether it was, and
 * words the notices for it. The counts in the message come from the sync queue, which holds the
 * changes still waiting to be sent.
 */
#include "korvi_shared/sync/installation_fence.h"

#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/json.h"

namespace korvi {
namespace {

void ensureTable(SqliteDatabase& db) {
    db.execute("CREATE TABLE IF NOT EXISTS installation_fence (name TEXT PRIMARY KEY NOT NULL, value TEXT)");
}

}  // namespace

void InstallationFence::markReplaced(SqliteDatabase& db, const QString& replacedAt) {
    ensureTable(db);
    // The name is the primary key, so a second note is ignored and the first time stays.
    db.execute("INSERT OR IGNORE INTO installation_fence (name, value) VALUES ('replaced', ?)", Json::array({replacedAt.toStdString()}));
}

// Read without writing: the table is made only by the first note.
bool InstallationFence::replaced(SqliteDatabase& db) {
    // Selecting from a table that does not exist is an error, so its presence is checked first.
    if (!db.queryOne("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'installation_fence'")) return false;
    return db.queryOne("SELECT 1 FROM installation_fence WHERE name = 'replaced'").has_value();
}

HeldBack InstallationFence::heldBack(SqliteDatabase& db) {
    HeldBack held;
    // Counts records, not queued changes: one sale queued three times counts as 1.
    for (const Json& row : db.query("SELECT tableName, COUNT(DISTINCT recordId) AS n FROM sync_queue GROUP BY tableName")) {
        const QString table = qstr(row["tableName"]);
        const qint64 n = row["n"].get<qint64>();
        // Adds rather than assigns, since kinds can span tables: 2 journal entries and 3 bonds
        // give 5. Waiting device rows are left out of every count.
        if (table == QLatin1String("sales")) held.sales += n;
        else if (table == QLatin1String("purchases")) held.purchases += n;
        else if (table == QLatin1String("journal_entries") || table == QLatin1String("bonds")) held.journalEntries += n;
        else if (table != QLatin1String("devices")) held.other += n;
    }
    return held;
}

QString InstallationFence::title() {
    return logicText("installationReplacedTitle", QStringLiteral("This device was moved to another installation"));
}

QString InstallationFence::message(const HeldBack& held) {
    // The order must match %1 to %4 in the text; the same list is also passed to logicText.
    const QStringList args{QString::number(held.sales), QString::number(held.purchases), QString::number(held.journalEntries),
                           QString::number(held.other)};
    return logicText("installationReplacedMessage",
                     QStringLiteral("The shop's device record now belongs to an installation linked after this one, so this one "
                                    "no longer sells or reports. Its data stays here. Never sent to the cloud: %1 sales, %2 "
                                    "purchases, %3 journal entries and vouchers, %4 other records.")
                         .arg(args[0], args[1], args[2], args[3]),
                     args);
}

QString InstallationFence::saleRefused() {
    return logicText("installationReplacedSale",
                     QStringLiteral("This device was moved to another installation: sell on the installation the shop uses now."));
}

}  // namespace korvi
