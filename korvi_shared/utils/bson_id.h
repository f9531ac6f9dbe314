#pragma once
#include <QString>

namespace korvi {

// Record identifiers: the creation time in milliseconds as lowercase hex (11 digits at present
// dates) followed by 13 random hex digits. Not cryptographic: secrets use the OpenSSL generator.
class BsonId {
public:
    static QString generate();
    // The same with a given creation time (milliseconds since the epoch).
    static QString generateAt(qint64 epochMillis);
    // Exactly 24 characters of 0-9a-f: what the start-up repairs accept as intact.
    static bool isWellFormed(const QString& id);
};

}  // namespace korvi
