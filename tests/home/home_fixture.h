#pragma once
// The home's state over a fresh korvi.db: a device with its chart, the central state, a router
// whose table gives every route a page (so a push shows where it went) and a logged-in user
// with the roles a test asks for.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/home/home_state.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "tests/sales/sale_road_fixture.h"

#include <QUrl>

namespace korvi::test {

inline RouteTable everyRouteHasAPage() {
    std::vector<RouteEntry> entries = RouteTable::instance().entries();
    for (RouteEntry& e : entries)
        if (e.page.isEmpty()) e.page = QUrl(QStringLiteral("qrc:/page") + e.name);
    return RouteTable(std::move(entries));
}

class HomeFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        seedDevice();
        seedChart();
        provider.init(*service, *shared);
        router.setTable(&routes);
    }

    // Stores the user, logs it in (which opens a shift) and returns it.
    User logIn(const QStringList& roles, const QString& name = QStringLiteral("Mona")) {
        User u = makeUser(name.toLower(), name);
        u.roles = roles;
        const auto stored = service->userHelper->createUser(u);
        EXPECT_TRUE(stored.has_value());
        provider.setUser(*stored);
        return *stored;
    }

    // A sale row as stored, with its creation time as text (local, or UTC with "Z").
    void storeSale(const QString& id, const QString& createdAt, double total, const QString& type = QStringLiteral("Cash"),
                   const QString& status = QStringLiteral("closed")) {
        db().execute("INSERT INTO sales (id, invoiceNo, type, status, total, cash, tax, user, userName, createdAt, lastModified) "
                     "VALUES (?, ?, ?, ?, ?, ?, 0, 'user-1', 'Cashier', ?, ?)",
                     Json::array({id.toStdString(), id.toStdString(), type.toStdString(), status.toStdString(), total, total,
                                  createdAt.toStdString(), createdAt.toStdString()}));
    }
    void storePurchase(const QString& id, const QString& createdAt, double total, const QString& type = QStringLiteral("Cash")) {
        db().execute("INSERT INTO purchases (id, invoiceNo, type, total, createdAt, lastModified) VALUES (?, ?, ?, ?, ?, ?)",
                     Json::array({id.toStdString(), id.toStdString(), type.toStdString(), total, createdAt.toStdString(),
                                  createdAt.toStdString()}));
    }
    void storeEntry(const QString& id, const QString& type, const QString& date) {
        db().execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, lastModified) VALUES (?, ?, ?, ?, 'user-1', 'Cashier', ?, ?)",
                     Json::array({id.toStdString(), id.toStdString(), date.toStdString(), type.toStdString(),
                                  date.toStdString(), date.toStdString()}));
    }

    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    Router router{[this]() -> const User* { return service->user ? &*service->user : nullptr; }};
};

}  // namespace korvi::test
