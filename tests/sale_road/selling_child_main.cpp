// Sells at random on the database of the application-support folder until it is killed: the
// kill test stops it at arbitrary moments and then checks what it left behind. Prints "selling"
// once the first sale is stored.
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/sales_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/sale_road/random_shop.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace korvi;
    const unsigned seed = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 1u;
    LocalShared shared(QDir(qEnvironmentVariable("KORVI_APP_SUPPORT_DIR")).filePath(QStringLiteral("store.bl")));
    DatabaseService service(shared);
    service.open();
    service.user = test::RandomShop::cashier();
    const test::RandomShop shop;
    std::mt19937 rng(seed);
    bool announced = false;
    // Bounded, so a child that is never killed still ends.
    for (int i = 0; i < 20000; ++i) {
        const auto stored = awaitBlocking(service.salesHelper->createSale(shop.randomSale(rng, service.accounts)));
        if (stored && !announced) {
            std::puts("selling");
            std::fflush(stdout);
            announced = true;
        }
        app.processEvents();
    }
    return 0;
}
