#pragma once
// One node of the cost-centre tree, maintained in the cloud. Row of `cost_centers`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct CostCenter {
    std::optional<QString> id{};
    QString name{};
    std::optional<QString> nameEn{};
    std::optional<QString> parentId{};
    bool archived = false;
    qint64 sortOrder = 9999;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static CostCenter fromMap(const Json& map);
    static CostCenter fromServer(const Json& server);
    // The cloud form, for creates and updates alike.
    Json toServerCreate() const;
};

}  // namespace korvi
