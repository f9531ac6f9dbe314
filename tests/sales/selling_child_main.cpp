// Sells, takes goods back and buys at random on the database of the application-support folder
// until it is killed: the kill test stops it at arbitrary moments and then checks what it left
// behind. Prints "selling" once the first sale is stored.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/sales/random_shop.h"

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
    std::vector<QString> sold, bought;
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
    for (int i = 0; i < 20000; ++i) {
        const int kind = int(pick(8));
        if (kind == 5 && !sold.empty()) {
            awaitBlocking(service.salesHelper->processReturn(true, sold[pick(sold.size())], QString(), {}, QStringLiteral("user-1"),
                                                             QStringLiteral("Cashier")));
        } else if (kind == 6) {
            const Buy b = shop.randomPurchase(rng);
            if (auto p = service.purchaseHelper->createPurchase(b)) bought.push_back(*p->id);
        } else if (kind == 7 && !bought.empty()) {
            service.purchaseHelper->processReturn(true, bought[pick(bought.size())], QStringLiteral("back"), {}, QStringLiteral("user-1"),
                                                  QStringLiteral("Cashier"));
        } else {
            const auto stored = awaitBlocking(service.salesHelper->createSale(shop.randomSale(rng, service.accounts)));
            if (stored) sold.push_back(*stored->id);
            if (stored && !announced) {
                std::puts("selling");
                std::fflush(stdout);
                announced = true;
            }
        }
        app.processEvents();
    }
    return 0;
}
