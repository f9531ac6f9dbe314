#include "korvi_shared/device/device_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"

#include <utility>

namespace korvi {
namespace {

// Column, credential key and field, in the order in which they are written.
struct ZatcaColumn {
    const char* column;
    const char* key;
    std::optional<QString> Device::*field;
};

const ZatcaColumn kZatcaColumns[] = {
    {"zatcaUuid", "uuid", &Device::zatcaUuid},
    {"zatcaPrivateKey", "privateKey", &Device::zatcaPrivateKey},
    {"zatcaCertificate", "certificate", &Device::zatcaCertificate},
    {"zatcaSecurityToken", "securityToken", &Device::zatcaSecurityToken},
    {"zatcaSecret", "secret", &Device::zatcaSecret},
    {"zatcaPih", "pih", &Device::zatcaPih},
    {"zatcaTaxNo", "taxNo", &Device::zatcaTaxNo},
    {"zatcaTradeName", "tradeName", &Device::zatcaTradeName},
    {"zatcaLinkedAt", "linkedAt", &Device::zatcaLinkedAt},
    {"zatcaCrn", "crn", &Device::zatcaCrn},
    {"zatcaCity", "city", &Device::zatcaCity},
    {"zatcaDistrict", "district", &Device::zatcaDistrict},
    {"zatcaStreet", "street", &Device::zatcaStreet},
    {"zatcaBuilding", "building", &Device::zatcaBuilding},
    {"zatcaPostalCode", "postalCode", &Device::zatcaPostalCode},
    {"zatcaAdditionalNo", "additionalNo", &Device::zatcaAdditionalNo},
};

}  // namespace

DeviceHelper::DeviceHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<Device> DeviceHelper::getDevice() {
    auto row = _db.queryOne("SELECT * FROM device LIMIT 1");
    if (!row) return std::nullopt;
    return Device::fromMap(*row);
}

std::optional<Device> DeviceHelper::createDevice(const Device& device) {
    if (getDevice()) {
        _service.databaseListener().notifyValidationError(QStringLiteral("device"), device.id.value_or(QStringLiteral("new")),
                                                          QStringLiteral("Device already exists. Use update instead."));
        return std::nullopt;
    }
    Device stamped = device;
    stamped.syncStatus = 1;
    stamped.lastModified = DateTime::now();
    _db.insertRow("device", stamped.toMap());
    return getDevice();
}

std::optional<Device> DeviceHelper::updateDevice(const Device& device) {
    if (!device.id) return std::nullopt;
    Device stamped = device;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json args = Json::array({device.id->toStdString()});
    helpers::updateRow(_db, "device", stamped.toMap(), "id=?", args);
    auto row = _db.queryOne("SELECT * FROM device WHERE id=? LIMIT 1", args);
    if (!row) return std::nullopt;
    Device stored = Device::fromMap(*row);
    _service.device = stored;
    DatabaseListener::fire(_service.databaseListener().onDeviceUpdated, stored);
    return stored;
}

bool DeviceHelper::writeZatcaColumns(const Json& credentials) {
    auto current = getDevice();
    if (!current) return false;
    // The columns come from the record's own row form, so the secrets get the same protection
    // as every other write of the row.
    Device carrier = *current;
    for (const auto& c : kZatcaColumns) {
        const Json value = credentials.is_object() && credentials.contains(c.key) ? credentials[c.key] : Json();
        carrier.*(c.field) = value.is_null() ? std::nullopt : std::optional<QString>(helpers::textForm(value));
    }
    const Json row = carrier.toMap();
    Json columns = Json::object();
    for (const auto& c : kZatcaColumns) columns[c.column] = row.contains(c.column) ? row[c.column] : Json();
    helpers::updateRow(_db, "device", columns, "id=?", Json::array({current->id.value_or(QString()).toStdString()}));
    // Credentials made by an earlier cloud may carry the address as one text.
    if (!splitOneTextSellerAddress())
        if (auto stored = getDevice()) DatabaseListener::fire(_service.databaseListener().onDeviceUpdated, *stored);
    return true;
}

bool DeviceHelper::updateSellerAddress(const SellerAddress& address) {
    auto current = getDevice();
    if (!current) return false;
    Device carrier = *current;
    address.applyTo(carrier);
    const Json row = carrier.toMap();
    Json columns = Json::object();
    for (const char* c : {"zatcaBuilding", "zatcaStreet", "zatcaDistrict", "zatcaCity", "zatcaPostalCode", "zatcaAdditionalNo",
                          "zatcaCrn"})
        columns[c] = row.contains(c) ? row[c] : Json();
    helpers::updateRow(_db, "device", columns, "id=?", Json::array({current->id.value_or(QString()).toStdString()}));
    if (auto stored = getDevice()) {
        _service.device = stored;
        DatabaseListener::fire(_service.databaseListener().onDeviceUpdated, *stored);
    }
    return true;
}

bool DeviceHelper::splitOneTextSellerAddress() {
    const auto current = getDevice();
    if (!current) return false;
    const auto split = SellerAddress::splitStored(*current);
    return split && updateSellerAddress(*split);
}

bool DeviceHelper::updateZatcaCredentials(const Json& credentials) { return writeZatcaColumns(credentials); }

bool DeviceHelper::clearZatcaCredentials() { return writeZatcaColumns(Json::object()); }

bool DeviceHelper::setCostAccountingEnabled(bool enabled) {
    auto current = getDevice();
    if (!current) return false;
    current->costAccountingEnabled = enabled;
    return updateDevice(*current).has_value();
}

}  // namespace korvi
