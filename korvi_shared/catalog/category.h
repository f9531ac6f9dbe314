#pragma once
// A group of items for the register's category bar, the global discount and kitchen printing.
// Row of `categories`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// How the category form was opened; not part of the record.
enum class CategoryType { defaultType, salesType };

struct Category {
    std::optional<QString> id{};
    QString name{};
    std::optional<QString> nameEn{};
    QString type{};  // "sellAndPurchase", "sellOnly", "purchaseOnly", "services" or "adds"
    std::optional<QString> image{};
    bool globalDiscountEnabled = false;
    qint64 reorderIndex = 9999;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static Category fromMap(const Json& map);
    // A cloud category has no image: the picture is a file on the device that made it.
    static Category fromServer(const Json& server);
    // The cloud form, for creates and updates alike.
    Json toServerUpdate() const;
    QString displayName() const;
};

}  // namespace korvi
