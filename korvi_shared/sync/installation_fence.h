#pragma once
// Whether a later installation linked to this device record has taken its place in the shop. The
// cloud refuses this installation's calls from then on; it sells and reports no more, keeps its
// data, and tells its cashier what it holds that never reached the cloud. Kept in a table of its
// own, never synchronised: it belongs to this installation alone.
#include <QString>

#include <optional>

namespace korvi {

class SqliteDatabase;

// The records of this installation still waiting for the cloud, by kind.
struct HeldBack {
    qint64 sales = 0;
    qint64 purchases = 0;
    qint64 journalEntries = 0;
    qint64 other = 0;
};

class InstallationFence {
public:
    // Noted once, with when the cloud says it was replaced (kept from the first note).
    static void markReplaced(SqliteDatabase& db, const QString& replacedAt);
    static bool replaced(SqliteDatabase& db);
    static HeldBack heldBack(SqliteDatabase& db);

    static QString title();
    static QString message(const HeldBack& held);
    // Said to a cashier whose sale is refused here.
    static QString saleRefused();
};

}  // namespace korvi
