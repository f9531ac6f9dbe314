#include "korvi_shared/utils/bson_id.h"

#include "korvi_shared/utils/date_time.h"

#include <random>

namespace korvi {

QString BsonId::generate() { return generateAt(DateTime::nowUtc().epochMillis()); }

QString BsonId::generateAt(qint64 millis) {
    QString out = QString::number(static_cast<qulonglong>(millis), 16);
    // One generator per thread, seeded once from the platform's entropy source: ids made in quick
    // succession follow one random sequence, and two processes start from different seeds.
    // (Opening the entropy source for every id cost more than the rest of a sale's ids together.)
    thread_local std::mt19937_64 gen = [] {
        std::random_device rd;
        return std::mt19937_64((uint64_t(rd()) << 32) ^ rd());
    }();
    std::uniform_int_distribution<int> digit(0, 15);
    static const char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + 13);
    for (int i = 0; i < 13; ++i) out.append(QChar(kHex[digit(gen)]));
    return out;
}

bool BsonId::isWellFormed(const QString& id) {
    if (id.size() != 24) return false;
    for (QChar c : id) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f'))) return false;
    }
    return true;
}

}  // namespace korvi
