#pragma once
// The catalog screens' states over a fresh korvi.db: a device at 15 % VAT, the central state,
// two units of measure and a category, with builders for items and their units.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/utils/navigator_key.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {

class CatalogScreenFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        Device device = seedDevice();
        device.taxPerc = 15;
        service->deviceHelper->updateDevice(device);
        service->initDevice();
        seedChart();
        provider.init(*service, *shared);
        piece = storeUnit(QStringLiteral("حبة"), QStringLiteral("Piece"));
        box = storeUnit(QStringLiteral("كرتون"), QStringLiteral("Box"));
        Category c;
        c.name = QStringLiteral("مشروبات");
        c.type = QStringLiteral("sellAndPurchase");
        drinks = *service->categoryHelper->createCategory(c);
    }
    void TearDown() override {
        navigatorKey().detach();
        SaleRoadFixture::TearDown();
    }

    Unit storeUnit(const QString& name, const QString& nameEn) {
        Unit u;
        u.name = name;
        u.nameEn = nameEn;
        return *service->unitHelper->createUnit(u);
    }

    // Texts of the logic layer in `code` from here on.
    void speak(const QString& code) {
        language = code;
        installSLogicTextLookup();
        NavigatorKey::Context context;
        context.localeCode = [this] { return language; };
        navigatorKey().attach(context);
    }

    double storedQty(const QString& itemId) {
        return db().queryValue("SELECT qty FROM items WHERE id = ?", Json::array({itemId.toStdString()})).get<double>();
    }
    qint64 count(const std::string& sql, const Json& args = Json::array()) { return db().queryValue(sql, args).get<qint64>(); }

    AppProvider provider;
    Unit piece;
    Unit box;
    Category drinks;
    QString language = QStringLiteral("en");
};

}  // namespace korvi::test
