#pragma once
// The one place where a sale or order that arrives over the LAN is checked before it is stored:
// its lines against the primary's own catalog, its fees against the primary's own fee table,
// its customer, and its figures against what the primary computes from its lines. A terminal or
// waiter device is a client like any other: what it sends is input. The check only reads, so it
// runs on a reader's connection off the server's event loop; stock and the credit limit are the
// sale writer's to check, against the stored rows under the write lock.
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/database/database_worker.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

struct SaleRefusal {
    int status = 400;
    QString text;
};

// What a sale comes to, computed from its lines and fees.
struct SaleFigures {
    double total = 0;
    double tax = 0;
    double discount = 0;
};

// What the check takes of the primary besides its database, read on the event loop before it runs.
struct ShopPricing {
    double globalDiscountPerc = 0;
    double taxPerc = 15;
    static ShopPricing of(const DatabaseService& database);
};

class ReceivedSaleCheck {
public:
    static constexpr double kTolerance = 0.01;
    // The bounds of the catalog import: a price or amount, and a quantity on one line.
    static constexpr double kMaxAmount = 1e9;
    static constexpr double kMaxQty = 1e6;

    ReceivedSaleCheck(SqliteDatabase& db, ShopPricing shop) : _db(db), _shop(shop) {}
    // On the event loop, over the program's own connection.
    explicit ReceivedSaleCheck(DatabaseService& database);

    // The figures of a sale as the register computes them. Every LAN sale is recomputed here and
    // nowhere else.
    static SaleFigures figuresOf(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees);

    // A sale sent again under the id of a stored one (its answer lost on the way) is a repeat
    // when it carries the same lines, fees, type and payment; anything else under that id is
    // another sale.
    static bool isRepeatOf(const Sell& stored, const Sell& received);

    // How a device states a line: a terminal names the unit and gives the discount per unit; a
    // waiter device may leave the unit out and gives the discount of the whole line.
    enum class LineForm { Terminal, Waiter };

    // Every line names an item (and one of its units), quantities are above zero and at most
    // kMaxQty, prices within 0..kMaxAmount, and a discount no larger than what it is taken from.
    std::optional<SaleRefusal> checkLines(const std::vector<SellItem>& lines, LineForm form = LineForm::Terminal);

    // Each line against the catalog: a price other than its unit's (with its add-ons), or a
    // discount beyond the shop's own category discount, only for a seller who may edit prices
    // (none given: nobody may); each line's VAT set per unit from its item's rate. Lines that
    // passed checkLines.
    std::optional<SaleRefusal> priceLines(std::vector<SellItem>& lines, const User* seller, LineForm form = LineForm::Terminal);
    // The VAT rate of a line's item in percent (0 for an unknown item).
    double itemRate(const QString& itemId);

    // A finished sale from a terminal, sold by `seller`: the lines checked and their VAT taken
    // from the primary's items, the fees from its fee table, and the total, tax, cash and
    // e-payment received equal to the recomputed ones within a cent. The sale is returned with
    // the primary's figures, ready for the sale writer.
    std::variant<Sell, SaleRefusal> checkSale(Sell sale, const User& seller);

    // The payments of a sale whose figures the primary computed (a waiter's invoice): cash or
    // e-payment follow the type when the device left them out, and must add up otherwise.
    std::optional<SaleRefusal> checkPayment(Sell& sale);

    // A credit sale names an existing customer; the sale takes the customer's stored name, VAT
    // number and address.
    std::optional<SaleRefusal> checkCustomer(Sell& sale);

private:
    std::optional<SaleRefusal> checkType(const QString& type);
    std::optional<SaleRefusal> priceFees(Sell& sale);

    SqliteDatabase& _db;
    ShopPricing _shop;
};

// Runs a check over one of the readers' connections, off the event loop, and hands back what
// it found.
template <typename R>
QCoro::Task<R> checkOffLoop(DatabaseReaders& readers, ShopPricing shop, std::function<R(ReceivedSaleCheck&)> check) {
    std::function<R(SqliteDatabase&)> job = [shop, check = std::move(check)](SqliteDatabase& db) {
        ReceivedSaleCheck received(db, shop);
        return check(received);
    };
    QFuture<R> work = readers.run<R>(std::move(job));
    co_return co_await work;
}

}  // namespace korvi
