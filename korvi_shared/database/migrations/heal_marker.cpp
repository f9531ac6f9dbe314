/*
 * Records in the settings store which start-up repairs have run, and by which version. mark()
 * writes the marker, and isApplied() reads it back and compares its version part with a minimum if
 * one is given. mirrorLegacyMigrationMarkers carries over names from the db_migrations table, so
 * repairs done under that scheme count as applied.
 */
#include "korvi_shared/database/migrations/heal_marker.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QStringList>

namespace korvi {

bool HealMarker::mark(LocalShared& store, const QString& name, const QString& version) {
    return store.setString(_key(name), version + QStringLiteral("@") + DateTime::now().toIsoQ());
}

bool HealMarker::isApplied(const LocalShared& store, const QString& name, const std::optional<QString>& sinceVersion) {
    const auto marker = store.getString(_key(name));
    // An empty marker counts as absent, so the repair runs again.
    if (!marker || marker->isEmpty()) return false;
    if (!sinceVersion) return true;
    // The text before the first "@": "2.4.1@<time>" gives "2.4.1".
    const QString version = marker->section(QLatin1Char('@'), 0, 0);
    if (version == QLatin1String("legacy")) return true;
    return _semverGte(version, *sinceVersion);
}

std::optional<QString> HealMarker::raw(const LocalShared& store, const QString& name) {
    return store.getString(_key(name));
}

bool HealMarker::forget(LocalShared& store, const QString& name) { return store.remove(_key(name)); }

std::array<qint64, 3> HealMarker::_parseVersion(const QString& version) {
    // Build part first, then pre-release: "2.3.0-beta+7" becomes "2.3.0-beta", then "2.3.0".
    const QString core = version.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
    const QStringList pieces = core.split(QLatin1Char('.'));
    std::array<qint64, 3> parts{0, 0, 0};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 n = pieces[i].toLongLong(&ok, 10);
        parts[size_t(i)] = ok ? n : 0;
    }
    return parts;
}

bool HealMarker::_semverGte(const QString& a, const QString& b) {
    const auto x = _parseVersion(a), y = _parseVersion(b);
    for (size_t i = 0; i < 3; ++i) {
        // Compared as numbers, first difference decides: 1.10.0 is above 1.9.5 because 10 > 9,
        // though as text it would sort below.
        if (x[i] != y[i]) return x[i] > y[i];
    }
    return true;
}

void mirrorLegacyMigrationMarkers(SqliteDatabase& db, LocalShared& store) {
    try {
        if (!db.queryOne("SELECT name FROM sqlite_master WHERE type='table' AND name='db_migrations'")) return;
        for (const Json& row : db.query("SELECT name, appliedAt FROM db_migrations")) {
            const QString name = row["name"].is_string() ? qstr(row["name"]) : QString();
            // An existing marker is kept, so a version written by mark() is not replaced by
            // "legacy".
            if (name.isEmpty() || HealMarker::isApplied(store, name)) continue;
            QString appliedAt = row["appliedAt"].is_string() ? qstr(row["appliedAt"]) : QString();
            if (appliedAt.isEmpty()) appliedAt = DateTime::now().toIsoQ();
            if (!store.setString(HealMarker::_key(name), QStringLiteral("legacy@") + appliedAt)) {
                // Ends the copying at the first failed write. Markers already stored stay, and a
                // later call skips them and goes on with the rest.
                throw std::runtime_error("the settings store could not be written");
            }
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] legacy marker mirror failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace korvi
