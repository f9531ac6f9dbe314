#pragma once
// Markers of the once-only start-up repairs: "heal:<name>" in the settings store, holding the
// version that ran the repair, "@" and the local time. A repair may demand a minimum version of
// its marker, so a later release can make it run once more; a "legacy" marker satisfies any.
#include <QString>

#include <array>
#include <optional>

namespace korvi {

class LocalShared;
class SqliteDatabase;

class HealMarker {
public:
    static QString _key(const QString& name) { return QStringLiteral("heal:") + name; }
    // Stores version + "@" + now; false when the store could not be written.
    static bool mark(LocalShared& store, const QString& name, const QString& version);
    static bool isApplied(const LocalShared& store, const QString& name,
                          const std::optional<QString>& sinceVersion = std::nullopt);
    static std::optional<QString> raw(const LocalShared& store, const QString& name);
    static bool forget(LocalShared& store, const QString& name);

    // Major, minor, patch; the build ("+…") and pre-release ("-…") parts are ignored and a
    // missing or non-numeric piece counts as 0.
    static std::array<qint64, 3> _parseVersion(const QString& version);
    static bool _semverGte(const QString& a, const QString& b);
};

// Copies the markers of the old migration table into `store` (once per name).
void mirrorLegacyMigrationMarkers(SqliteDatabase& db, LocalShared& store);

}  // namespace korvi
