#pragma once
// The sale road's fixture with a writer of stock movements and a reader of stock on hand.
#include "tests/sale_road/sale_road_fixture.h"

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

}  // namespace korvi::test
