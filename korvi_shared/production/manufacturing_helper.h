#pragma once
// The accounts cost accounting posts production to (work in progress, finished goods, labour,
// overhead), added to the chart on demand, and the retirement of two old account numbers.
#include "korvi_shared/ledger/account.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;

class ManufacturingDisabledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeedAccountsReport {
    std::vector<Account> created;
    QStringList archived;
    QStringList warnings;
    bool noOp() const { return created.empty() && archived.isEmpty() && warnings.isEmpty(); }
};

class ManufacturingHelper {
public:
    explicit ManufacturingHelper(DatabaseService& service);

    // Creates the missing accounts and archives empty old ones, all in one transaction; throws
    // ManufacturingDisabledError when cost accounting is off and changes nothing then.
    SeedAccountsReport ensureSeededAccounts();

private:
    DatabaseService& _service;
};

}  // namespace korvi
