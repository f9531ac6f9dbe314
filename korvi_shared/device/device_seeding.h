#pragma once
// The data a device with an empty chart of accounts needs before anything can be posted or sold:
// the default chart, an administrator, a default unit and the first financial period. Everything
// goes through the ordinary table services, so every row is queued for the cloud.
#include <QString>

#include <functional>

namespace korvi {

class DatabaseService;

namespace EnhancedSalesExtension {

// The environment variable that sets the first administrator's password (six decimal digits).
inline constexpr const char* kInitialAdminPasswordVariable = "KORVI_INITIAL_ADMIN_PASSWORD";
inline constexpr const char* kDefaultInitialAdminPassword = "807192";

// The password the seeded administrator gets: the variable when it holds six decimal digits,
// otherwise the default (a malformed value is reported on the console, never echoed).
QString initialAdminPassword();

using Progress = std::function<void(int done, int total)>;

// An empty users table gets "Admin" / "admin" with every role and the initial password; an empty
// units table gets the piece. True when something was created.
bool ensureDefaultUser(DatabaseService& service);
bool ensureDefaultUnit(DatabaseService& service);

// Raises the device's sale, purchase, voucher and journal-entry counters to the highest number
// stored in their documents (a number that is not a number counts 0; counters are never lowered),
// then reloads the device. True when a counter changed. Nothing without a device row.
bool resyncSerialCounters(DatabaseService& service);

// Seeds the device: the chart of accounts, then the default user, unit and financial period.
bool initDeviceData(DatabaseService& service, const Progress& progress = {});
// The default chart alone; the progress is called after each account with (created, 61). A
// failing account creation ends the seeding with that error; what was created stays.
void seedChartOfAccounts(DatabaseService& service, const Progress& progress = {});

}  // namespace EnhancedSalesExtension

}  // namespace korvi
