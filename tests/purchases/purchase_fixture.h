/*
 * Gives the purchase tests a database and services that are ready to trade, and turns raw tables
 * into values that are easy to compare. A test builds a purchase in memory, hands it to the
 * purchase service, then checks the result through the journal text and unit cost read straight
 * from the database. The builders store nothing, so a test can still change any field before the
 * service sees it.
 */
#pragma once
// The sale road's fixture with the purchase service, a supplier in the chart, builders for
// purchases and a reader of a document's journal entry as "Dr 124 100 note" texts.
#include "korvi_shared/ledger/journal_entry_line.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {

class PurchaseFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        readyToSell();
    }

    PurchaseHelper& purchases() { return *service->purchaseHelper; }

    // Left out of SetUp, so account 12102 is there only for tests that ask for it; call this
    // before storing a purchase paid that way.
    void addEPaymentAccount() {
        service->accountHelper->createAccount(accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"}));
    }

    static BuyItem buyLine(const QString& item, const QString& unit, double qty, double price, double tax = 0) {
        BuyItem l;
        l.item = item;
        l.name = item;
        l.unit = unit;
        l.unitName = unit;
        l.qty = qty;
        l.price = price;
        l.tax = tax;
        return l;
    }

    // The total and VAT are taken as given, not worked out from the lines. Cash is set to the
    // whole total whatever the type, so a caller with another type has to set cash and ePayment
    // itself.
    static Buy purchase(std::vector<BuyItem> lines, double total, double tax = 0, const QString& type = QStringLiteral("Cash")) {
        Buy b;
        b.type = type;
        b.supplier = QStringLiteral("supplier-1");
        b.supplierName = QStringLiteral("Al Noor Trading");
        b.user = QStringLiteral("user-1");
        b.userName = QStringLiteral("Cashier");
        b.items = std::move(lines);
        b.total = total;
        b.tax = tax;
        b.cash = total;
        b.createdAt = DateTime::now();
        return b;
    }

    // The lines of the journal entry whose source is `documentId`, in posting order.
    QStringList postedFor(const QString& documentId) {
        QStringList out;
        const Json entryId =
            db().queryValue("SELECT id FROM journal_entries WHERE sourceId = ?", Json::array({documentId.toStdString()}));
        // No entry gives an empty list, so a comparison fails plainly instead of stopping the
        // test.
        if (entryId.is_null()) return out;
        for (const Json& r : db().query("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid",
                                        Json::array({entryId}))) {
            const JournalEntryLine l = JournalEntryLine::fromMap(r);
            // A line carries one side: with no positive debit it is shown as a credit.
            const bool debit = l.debit > 0;
            // Trimming drops the blank a missing note leaves, so 207 debited to 12101 reads "Dr
            // 12101 207".
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(debit ? "Dr" : "Cr", l.accountNo, QString::number(debit ? l.debit : l.credit), l.note.value_or(""))
                       .trimmed();
        }
        return out;
    }

    // An oven bought in mid-January 2024, on the default chart's asset accounts.
    std::optional<FixedAsset> storedOven(double cost, qint64 lifeMonths) {
        FixedAsset a;
        a.name = QStringLiteral("Oven");
        a.acquisitionDate = DateTime::fromCivil(2024, 1, 15);
        a.acquisitionCost = cost;
        a.usefulLifeMonths = lifeMonths;
        a.assetAccountId = *byNo("1101").id;
        a.accumDeprAccountId = *byNo("126").id;
        a.deprExpenseAccountId = *byNo("5112").id;
        return service->fixedAssetHelper->createFixedAsset(a);
    }

    // The id must name a stored unit with a cost, because the value is read as a double.
    double unitCost(const QString& unitId) {
        return db().queryValue("SELECT purchasePrice FROM item_units WHERE id = ?", Json::array({unitId.toStdString()})).get<double>();
    }
};

}  // namespace korvi::test
