/*
 * Builds a second set of item, stock, fee and sales helpers on the database and service that
 * DbServiceFixture opens, so tests can call them directly. SetUp wires them and the alert sink. A
 * test then calls readyToSell, writes stock with addItem, composes a sale from line and cashSale,
 * and stores it with create. The remaining readers go to the tables or the log file, so a check
 * does not depend on the helper under test.
 */
#pragma once
// A database service over a fresh korvi.db with a device, the default chart, a cashier and the
// sale road's services, plus small builders for items, units and sales, and a sink that keeps
// the alerts shown to the user.
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "tests/shop/dbs_fixture.h"
#include "tests/support/test_env.h"

#include <memory>

namespace korvi::test {

// The two vectors grow together: errors[i] tells whether shown[i] was raised as an error.
class AlertCapture final : public AlertStack {
public:
    void showAlert(const MessageData& data, bool isError) override {
        shown.push_back(data);
        errors.push_back(isError);
    }
    std::vector<MessageData> shown;
    std::vector<bool> errors;
};

class SaleRoadFixture : public DbServiceFixture {
protected:
    void SetUp() override {
        // The base runs first because db() and service, used below, come from it.
        DbServiceFixture::SetUp();
        alerts = std::make_shared<AlertCapture>();
        AlertStack::install(alerts);
        items = std::make_unique<ItemHelper>(db(), *service);
        stock = std::make_unique<StockMovementHelper>(db(), *service);
        fees = std::make_unique<FeeHelper>(db(), *service);
        // Built last because it takes references to the three helpers above; they must stay in
        // place as long as it is used.
        sales = std::make_unique<SalesHelper>(db(), *service, *items, *stock, *fees);
    }
    void TearDown() override {
        // Uninstalls the sink before the base is torn down. The fixture's own share in alerts
        // keeps the captured messages readable.
        AlertStack::install(nullptr);
        DbServiceFixture::TearDown();
    }

    // Device, chart and a logged-in cashier without "sellIntoMinus".
    void readyToSell(QStringList roles = {QStringLiteral("sell")}) {
        seedDevice();
        seedChart();
        User cashier = makeUser(QStringLiteral("cashier"), QStringLiteral("Cashier"));
        // The same id that cashSale puts on its sales; change both together.
        cashier.id = QStringLiteral("user-1");
        // The given list replaces the default, so a test that passes other roles must name "sell"
        // again if it needs it.
        cashier.roles = roles;
        service->user = cashier;
    }

    // An item with its primary unit (factor 1) and optional further units {id, factor}.
    struct UnitSpec {
        QString id;
        double factor = 1;
        QString barcode{};
        double purchasePrice = 0;
    };
    // Inserts the rows straight into items and item_units instead of going through ItemHelper, so
    // the setup leaves nothing in the sync queue that tests compare exactly.
    void addItem(const QString& id, const QString& name, double qty, std::vector<UnitSpec> units = {},
                 const QString& type = QStringLiteral("item"), const QString& categoryName = {}) {
        // With no units given, item "i1" gets one unit "i1-u" of factor 1, the id that the tests'
        // sale lines refer to.
        if (units.empty()) units.push_back({id + "-u", 1});
        Item item;
        item.id = id;
        item.name = name;
        item.type = type;
        item.qty = qty;
        // The first spec is the primary unit, so its factor should be 1.
        item.unit = units.front().id;
        if (!categoryName.isEmpty()) item.categoryName = categoryName;
        Json row = item.toMap();
        // The units are stored as rows of item_units below, not as part of the item's row.
        row.erase("units");
        db().insertRow("items", row);
        for (const UnitSpec& spec : units) {
            ItemUnit u;
            u.id = spec.id;
            u.item = id;
            u.unitId = QStringLiteral("uom-") + spec.id;
            u.name = spec.id;
            // Here qty is how many primary units this unit holds, not stock; stock is in the
            // item's own qty.
            u.qty = spec.factor;
            u.serialNo = spec.barcode;
            u.purchasePrice = spec.purchasePrice;
            db().insertRow("item_units", u.toMap());
        }
    }

    // Price, tax and discount are per piece, and tax is the amount before the discount. The ids
    // double as names, which is why stored lines are called "i1".
    static SellItem line(const QString& item, const QString& unit, double qty, double price, double tax = 0,
                         double discount = 0) {
        SellItem l;
        l.item = item;
        l.name = item;
        l.unit = unit;
        l.unitName = unit;
        l.qty = qty;
        l.price = price;
        l.tax = tax;
        l.discount = discount;
        return l;
    }

    // The total is taken as given and not computed from the lines, so the caller must pass one
    // that fits them. Cash equals the total: the sale is paid in full.
    Sell cashSale(std::vector<SellItem> lines, double total, double tax = 0) {
        Sell s;
        s.type = QStringLiteral("Cash");
        s.user = QStringLiteral("user-1");
        s.userName = QStringLiteral("Cashier");
        s.items = std::move(lines);
        s.total = total;
        s.tax = tax;
        s.cash = total;
        s.createdAt = DateTime::now();
        return s;
    }

    // Waits for the asynchronous sale to finish; an empty result means that nothing was stored.
    std::optional<Sell> create(const Sell& sale) { return awaitBlocking(sales->createSale(sale)); }

    double itemQty(const QString& id) {
        return db().queryValue("SELECT qty FROM items WHERE id = ?", Json::array({id.toStdString()})).get<double>();
    }
    // SQL cannot bind a table name as a parameter, so it is joined into the text; pass literals.
    qint64 count(const char* table) { return db().queryValue(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>(); }
    QString storedSellCounter() { return qstr(db().queryValue("SELECT currentSell FROM device")); }
    QString appLog() { return QString::fromUtf8(readAll(env.file(QStringLiteral("app_log.txt")))); }

    // "Dr|Cr accountNo amount note" per line of the sale's entry.
    QStringList entryOf(const Sell& sale) {
        QStringList out;
        // Needs a sale returned by the store, since the id is dereferenced.
        const Json entryId = db().queryValue("SELECT id FROM journal_entries WHERE sourceId = ?", Json::array({sale.id->toStdString()}));
        if (entryId.is_null()) return out;
        // Ordering by rowid gives the lines as they were written, so tests can compare the whole
        // list.
        for (const Json& r : db().query("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid", Json::array({entryId}))) {
            const JournalEntryLine l = JournalEntryLine::fromMap(r);
            // A line without a debit is shown as Cr with its credit. QString::number keeps six
            // significant digits, so 1234567 would read 1.23457e+06.
            const bool debit = l.debit > 0;
            out << QStringLiteral("%1 %2 %3 %4").arg(debit ? "Dr" : "Cr", l.accountNo, QString::number(debit ? l.debit : l.credit), l.note.value_or(""));
        }
        return out;
    }
    SellFee fee(const QString& name, double amount, double tax, bool discount, const char* accountNo) {
        // Looks the account up in the chart, so seed the chart first.
        const Account& a = byNo(accountNo);
        SellFee f;
        f.name = name;
        f.amount = amount;
        f.tax = tax;
        f.isDiscount = discount;
        f.accountId = *a.id;
        f.accountNo = a.accountNo;
        f.accountName = a.name;
        return f;
    }
    void addEPayment() {
        Account a = accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"});
        service->accountHelper->createAccount(a);
    }

    std::shared_ptr<AlertCapture> alerts;
    std::unique_ptr<ItemHelper> items;
    std::unique_ptr<StockMovementHelper> stock;
    std::unique_ptr<FeeHelper> fees;
    std::unique_ptr<SalesHelper> sales;
};

}  // namespace korvi::test
