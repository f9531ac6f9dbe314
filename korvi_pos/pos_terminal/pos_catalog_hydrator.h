#pragma once
// Copies the primary's catalog into the terminal's tables when the register opens. A fetch the
// primary refuses fails the whole copy, since the store drops what the primary no longer sends and
// an empty list would wipe the catalog. The write runs on a worker connection.
#include <QCoro/QCoroTask>

namespace korvi {

class DatabaseService;
class PosTerminalApiClient;

class PosCatalogHydrator {
public:
    PosCatalogHydrator(PosTerminalApiClient& client, DatabaseService& database) : _client(client), _database(database) {}
    // True when the catalog was fetched and stored; false after a logged failure.
    QCoro::Task<bool> hydrate();

private:
    PosTerminalApiClient& _client;
    DatabaseService& _database;
};

}  // namespace korvi
