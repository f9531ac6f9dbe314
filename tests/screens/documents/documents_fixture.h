#pragma once
// The document screens' states over a fresh korvi.db: the sale road's shop (device, chart,
// cashier, two items and a customer) with the central state, and stored rows to list.
#include "korvi_pos/providers/app_provider.h"
#include "tests/sales/after_sale_fixture.h"

namespace korvi::test {

class DocumentsFixture : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        provider.init(*service, *shared);
    }

    // A closed (or open) document row as the list reads it.
    void storeRow(const QString& id, const QString& type, double total, const QString& createdAt,
                  const QString& customerName = {}, const QString& userName = QStringLiteral("Cashier"),
                  const QString& status = QStringLiteral("closed")) {
        db().execute("INSERT INTO sales (id, invoiceNo, type, status, total, cash, tax, discount, customerName, user, userName,"
                     " createdAt, lastModified) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 'user-1', ?, ?, ?)",
                     Json::array({id.toStdString(), id.toStdString(), type.toStdString(), status.toStdString(), total, total,
                                  customerName.isEmpty() ? Json(nullptr) : Json(customerName.toStdString()),
                                  userName.toStdString(), createdAt.toStdString(), createdAt.toStdString()}));
    }

    AppProvider provider;
};

}  // namespace korvi::test
