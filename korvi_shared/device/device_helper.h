#pragma once
// The table service of the single `device` row: the shop's identity and tax data, the document
// counters, the e-invoice credentials and the device's switches. The device is the first row a
// plain read returns; writes address it by id.
#include "korvi_shared/device/device.h"
#include "korvi_shared/device/seller_address.h"
#include "korvi_shared/utils/json.h"

#include <optional>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class DeviceHelper {
public:
    DeviceHelper(SqliteDatabase& db, DatabaseService& service);

    std::optional<Device> getDevice();
    // Refused (validation report, std::nullopt) when a row exists already.
    std::optional<Device> createDevice(const Device& device);
    // Rewrites the whole row and the cached device; std::nullopt when no row has the id.
    std::optional<Device> updateDevice(const Device& device);
    // Writes the sixteen e-invoice columns from the cloud's credential map (absent or null keys
    // write NULL); the signing secrets are stored in protected form. False without a device.
    bool updateZatcaCredentials(const Json& credentials);
    bool clearZatcaCredentials();
    // Writes the shop's national address and registration number into their e-invoice columns.
    bool updateSellerAddress(const SellerAddress& address);
    // An address an earlier version kept as one typed text, split into its columns; true when
    // it was (once: afterwards the parts are in their fields).
    bool splitOneTextSellerAddress();
    bool setCostAccountingEnabled(bool enabled);

private:
    bool writeZatcaColumns(const Json& credentials);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
