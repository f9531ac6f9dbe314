#pragma once
// The sale road's fixture with a writer of stock movements and a reader of stock on hand.
#include "korvi_shared/utils/app_version.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {

class StockLedgerFixture : public SaleRoadFixture {
protected:
    void move(const QString& item, const char* type, double qty) {
        StockMovement m;
        m.itemUnit = item;
        m.type = QString::fromUtf8(type);
        m.quantity = qty;
        m.user = QStringLiteral("t");
        m.createdAt = DateTime::now();
        m.syncStatus = 1;
        ASSERT_TRUE(stock->createStockMovement(m).has_value());
    }
    double qtyOf(const char* item) {
        return db().queryValue("SELECT qty FROM items WHERE id = ?", Json::array({item})).get<double>();
    }
    qint64 count(const char* table) { return db().queryValue(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>(); }
};

// The fixture of the start-up repairs: markers carry the running version, the program's own.
class RepairFixture : public StockLedgerFixture {
protected:
    void SetUp() override {
        _version = AppVersion::version;
        AppVersion::version = QStringLiteral(KORVI_VERSION);
        StockLedgerFixture::SetUp();
    }
    void TearDown() override {
        StockLedgerFixture::TearDown();
        AppVersion::version = _version;
    }
    QString _version;
};

}  // namespace korvi::test
