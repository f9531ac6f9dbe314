#include "korvi_shared/services/device_seeding.h"

#include "korvi_shared/models/account.h"
#include "korvi_shared/models/unit.h"
#include "korvi_shared/models/user.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/account_helper.h"
#include "korvi_shared/services/helpers/financial_period_helper.h"
#include "korvi_shared/services/helpers/unit_helper.h"
#include "korvi_shared/services/helpers/user_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/chart_of_accounts.h"
#include "korvi_shared/utils/permissions.h"

#include <QRegularExpression>

namespace korvi::EnhancedSalesExtension {

QString initialAdminPassword() {
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString configured = qEnvironmentVariable(kInitialAdminPasswordVariable);
    if (configured.isEmpty()) return QString::fromLatin1(kDefaultInitialAdminPassword);
    if (sixDigits.match(configured).hasMatch()) return configured;
    databaseConsole(QStringLiteral("[database] %1 is not six decimal digits; the default password is used")
                        .arg(QString::fromLatin1(kInitialAdminPasswordVariable)));
    return QString::fromLatin1(kDefaultInitialAdminPassword);
}

bool initDeviceData(DatabaseService& service, const Progress& progress) {
    const int total = int(kDefaultChartOfAccounts.size());
    int created = 0;
    for (const SeedAccount& seed : kDefaultChartOfAccounts) {
        service.accountHelper->createAccount(accountFromSeed(seed));
        ++created;
        if (progress) progress(created, total);
    }

    if (service.userHelper->findUsers().empty()) {
        User admin;
        admin.name = QStringLiteral("Admin");
        admin.username = QStringLiteral("admin");
        admin.password = initialAdminPassword();
        admin.roles = canonicalRoleNames();
        service.userHelper->createUser(admin);
    }

    UnitHelper units(service.database(), service);
    if (units.findUnits(Json::object(), helpers::Paging{.limit = 1}).empty()) {
        Unit piece;
        piece.name = QStringLiteral("قطعة");
        piece.nameEn = QStringLiteral("Peice");
        units.createUnit(piece);
    }

    service.financialPeriodHelper->initializeFinancialPeriodSystem();
    return true;
}

}  // namespace korvi::EnhancedSalesExtension
