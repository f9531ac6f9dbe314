/*
 * Checks which page a route name leads to for a given user, and how the router moves between such
 * pages. The tests ask the table directly through resolve() and pageFor(), then watch the router's
 * navigate signal while it pushes and pops. Some use the program's own table, others a changed
 * copy in which pages are filled in or taken out, so that a rule can be seen apart from which
 * screens exist. Nothing is loaded: page addresses are only compared.
 */
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/device/user.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi {
namespace {

User withRoles(QStringList roles) {
    User u;
    u.id = QStringLiteral("u1");
    u.roles = std::move(roles);
    return u;
}

TEST(RouteTable, HoldsTheProgramsThirtyFiveNamesAndTheTerminalsThreeOnce) {
    const auto& entries = RouteTable::instance().entries();
    EXPECT_EQ(entries.size(), 35u + 3u);
    QStringList names;
    for (const RouteEntry& e : entries) {
        // Looked up before it is added, so a repeated name fails at its second entry.
        EXPECT_FALSE(names.contains(e.name)) << e.name.toStdString();
        names << e.name;
    }
    for (const char* startUp : {"/", "/login", "/import", "/recovery", "/reconnect", "/device-mode", "/pos-discovery",
                                "/pos-link-confirm", "/pos-login"})
        EXPECT_FALSE(RouteTable::instance().find(QString::fromLatin1(startUp))->needsUser) << startUp;
    EXPECT_TRUE(RouteTable::instance().find(QStringLiteral("/pos-home"))->needsUser);
}

// A table where every screen exists, to see the rules alone.
RouteTable everyScreenBuilt() {
    std::vector<RouteEntry> entries = RouteTable::instance().entries();
    // The address carries the name, "/sell" giving qrc:/page/sell, so the router test can read
    // from a URL which route was opened. The entries are a copy; the program's table stays as it
    // is.
    for (RouteEntry& e : entries) e.page = QUrl(QStringLiteral("qrc:/page") + e.name);
    return RouteTable(std::move(entries));
}

TEST(RouteTable, RolesAndTheLoginDecideElseHomeOpens) {
    const RouteTable table = everyScreenBuilt();
    const User cashier = withRoles({"sell"});
    const User accountant = withRoles({"suppliers", "catch_receipt"});
    const User clerk = withRoles({"receipt"});
    // A refused or unknown name falls back to /home and, as /home needs a user too, to "/" when
    // there is none. So /fixed-assets-defaults opens for the accountant, but the clerk, whose only
    // role is "receipt", gets /home.
    struct Case {
        const char* name;
        const User* user;
        const char* opens;
    } cases[] = {
        {"/sell", &cashier, "/sell"},
        {"/sell", &accountant, "/home"},
        {"/sell", nullptr, "/"},              // behind the login, no user, no home either
        {"/finance", &cashier, "/home"},
        {"/finance", &accountant, "/finance"},
        {"/fixed-assets", &accountant, "/fixed-assets"},
        {"/fixed-assets-defaults", &accountant, "/fixed-assets-defaults"},
        {"/fixed-assets-defaults", &clerk, "/home"},
        {"/fixed-assets", &cashier, "/fixed-assets"},  // looking needs no role; changing does
        {"/depreciation-run", &cashier, "/home"},
        {"/depreciation-runs", &cashier, "/depreciation-runs"},
        {"/units", &accountant, "/units"},
        {"/bond", &accountant, "/bond"},
        {"/bond", &clerk, "/bond"},
        {"/bond", &cashier, "/home"},
        {"/waiterServer", &accountant, "/home"},
        {"/no-such-screen", &cashier, "/home"},
        {"/login", nullptr, "/login"},
        {"/import", nullptr, "/import"},
        {"/import-preview", nullptr, "/"},
        {"/pointsOfSales", &cashier, "/pointsOfSales"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.resolve(QString::fromLatin1(c.name), c.user), QString::fromLatin1(c.opens)) << c.name;
}

TEST(RouteTable, RegisterOpensForASeller) {
    const User cashier = withRoles({"sell"});
    EXPECT_EQ(RouteTable::instance().resolve(QStringLiteral("/sell"), &cashier), QStringLiteral("/sell"));
    // resolve() answers with a route name, pageFor() with the address of the page behind it; both
    // apply the same user.
    EXPECT_EQ(RouteTable::instance().pageFor(QStringLiteral("/sell"), &cashier),
              QUrl(QStringLiteral("qrc:/korvi_pos/screens/sell_layouts/SellScreen.qml")));
}

TEST(RouteTable, ScreensNotBuiltYetOpenHome) {
    const User admin = withRoles({"suppliers"});
    std::vector<RouteEntry> entries = RouteTable::instance().entries();
    for (RouteEntry& e : entries)
        if (e.name == QLatin1String("/fixed-assets")) e.page = QUrl();  // as if its screen were not built
    const RouteTable unbuilt(std::move(entries));
    // The name is in the table, yet with an empty page it is treated like a refused one: home for
    // a user, the start page without.
    EXPECT_EQ(unbuilt.resolve(QStringLiteral("/fixed-assets"), &admin), QStringLiteral("/home"));
    EXPECT_EQ(unbuilt.resolve(QStringLiteral("/fixed-assets"), nullptr), QStringLiteral("/"));
    EXPECT_EQ(RouteTable::instance().pageFor(QStringLiteral("/no-such-screen"), &admin),
              QUrl(QStringLiteral("qrc:/korvi_pos/screens/home/HomeScreen.qml")));
    EXPECT_EQ(RouteTable::instance().pageFor(QStringLiteral("/import"), nullptr),
              QUrl(QStringLiteral("qrc:/korvi_pos/import_export/ImportAuthScreen.qml")));
}

TEST(Router, StartUpPagesReplaceThemselvesOtherPagesPile) {
    const RouteTable table = everyScreenBuilt();
    const User admin = withRoles({"sell"});
    Router router([&admin] { return &admin; });
    router.setTable(&table);
    // Records the page and whether it takes the place of the one shown (true) or goes on top of it
    // (false).
    QList<QPair<QUrl, bool>> moves;
    QObject::connect(&router, &Router::navigate, [&](const QUrl& page, bool replacing) { moves.append({page, replacing}); });
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/"));
    router.push(QStringLiteral("/login"));
    router.push(QStringLiteral("/home"));
    router.push(QStringLiteral("/sell"));
    router.push(QStringLiteral("/finance"));  // no "suppliers" role: home again, over the register
    ASSERT_EQ(moves.size(), 4);
    // From "/" and /login the next page replaces, so /home becomes the bottom page; /sell and the
    // second /home are laid over it.
    EXPECT_EQ(moves[0], qMakePair(QUrl(QStringLiteral("qrc:/page/login")), true));
    EXPECT_EQ(moves[1], qMakePair(QUrl(QStringLiteral("qrc:/page/home")), true));
    EXPECT_EQ(moves[2], qMakePair(QUrl(QStringLiteral("qrc:/page/sell")), false));
    EXPECT_EQ(moves[3], qMakePair(QUrl(QStringLiteral("qrc:/page/home")), false));
    // The pile is /home, /sell, /home; two pops leave the lowest. Both of them signal a move, the
    // third does not, hence 4 + 2 = 6 below.
    router.pop();
    router.pop();
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/home"));
    router.pop();  // nothing lies under the first page after the start-up ones
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/home"));
    EXPECT_EQ(moves.size(), 6);

    // No setTable() here: the router then works with the program's own table, as the address below
    // shows.
    Router program([] { return nullptr; });
    QSignalSpy none(&program, &Router::navigate);
    program.push(QStringLiteral("/import"));  // the import gate needs no user
    ASSERT_EQ(none.count(), 1);
    EXPECT_EQ(none.at(0).at(0).toUrl(), QUrl(QStringLiteral("qrc:/korvi_pos/import_export/ImportAuthScreen.qml")));
}

}  // namespace
}  // namespace korvi
