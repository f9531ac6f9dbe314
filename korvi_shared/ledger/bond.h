#pragma once
// A voucher of the earlier storage layout. Kept only to read legacy rows and cloud copies and turn
// them into journal entries; nothing creates one. Row of `bonds`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct Bond {
    std::optional<QString> id{};
    QString serialNo{};
    QString fromAccount{};  // credited on conversion
    QString fromName{};
    QString toAccount{};  // debited on conversion
    QString toName{};
    QString user{};
    QString userName{};
    QString type{};  // legacy voucher kind
    std::optional<QString> note{};
    double price{};
    DateTime createdAt{};
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static Bond fromMap(const Json& map);
    static Bond fromServer(const Json& server);
    // The cloud form, for creates and updates alike; the date-times in UTC.
    Json toServerUpdate() const;
};

}  // namespace korvi
