#pragma once
// Applies one record change pushed by the cloud to the table service of its type. A "delete"
// carries the record id as text; every other operation carries the record in its cloud form.
// Unknown types and "device" are logged and count as applied. Storage or reading errors throw.
#include "korvi_shared/utils/json.h"

#include <QString>

namespace korvi {

class DatabaseService;

class ActionHandler {
public:
    explicit ActionHandler(DatabaseService& service) : _service(service) {}
    void apply(const QString& type, const QString& operation, const Json& data);

private:
    DatabaseService& _service;
};

}  // namespace korvi
