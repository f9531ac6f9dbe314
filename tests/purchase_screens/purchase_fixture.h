#pragma once
// The purchase screens over a fresh korvi.db: the documents fixture's shop with taxed items that
// carry purchase prices and barcodes, two suppliers, and a presenter whose dialogs answer with
// values queued by the test.
#include "korvi_pos/screens/documents/buy_entry_state.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/screens/documents/documents_fixture.h"

#include <QThread>
#include <deque>

namespace korvi::test {

class ScriptedBuyPresenter : public BuyPresenter {
public:
    std::deque<std::optional<Item>> searches;
    std::deque<std::optional<QString>> unitIds;  // the chosen unit's id, or none
    std::deque<std::optional<double>> numbers;
    std::deque<bool> expiryAnswers;
    QStringList asked;  // "search", "unit", "number:<title>", "expiry"

    QCoro::Task<std::optional<Item>> searchItem() override {
        asked << QStringLiteral("search");
        std::optional<Item> answer = take(searches);
        co_return answer;
    }
    QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) override {
        asked << QStringLiteral("unit");
        const std::optional<QString> id = take(unitIds);
        for (const ItemUnit& u : item.units)
            if (id && u.id == *id) co_return u;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<double>> askNumber(QString title, double, bool) override {
        asked << QStringLiteral("number:") + title;
        std::optional<double> answer = take(numbers);
        co_return answer;
    }
    ExpiryAlertUtils::Presenter expiryWarning() override {
        return [this](ExpiryAlertContent) -> QCoro::Task<bool> {
            asked << QStringLiteral("expiry");
            const bool answer = expiryAnswers.empty() ? false : expiryAnswers.front();
            if (!expiryAnswers.empty()) expiryAnswers.pop_front();
            co_return answer;
        };
    }

private:
    template <typename T>
    static std::optional<T> take(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<T> v = queue.front();
        queue.pop_front();
        return v;
    }
};

class PurchaseScreensFixture : public DocumentsFixture {
protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        addEPayment();
        // Water: one unit at 100 without VAT, 15 % VAT, expiry reminders, 10 in stock.
        addItem("w", "Water", 10, {{"w-u", 1, "111", 100}});
        setItem("w", 15, true);
        // Rice: a bag and a sack of 10, no VAT.
        addItem("r", "Rice", 0, {{"r-bag", 1, "222", 100}, {"r-sack", 10, "333", 900}});
        addItem("empty", "Nothing", 0, {{"e-u", 1, "444", 5}});
        db().execute("DELETE FROM item_units WHERE item = 'empty'");
        supplierId = addSupplier("21101", "Al Noor Trading", "0551234567");
        QThread::msleep(2);  // ids order by their millisecond only: "newest first" follows the order made
        otherSupplierId = addSupplier("21102", "Gulf Foods", std::nullopt, "300000000000003");
    }

    void setItem(const char* id, double taxPerc, bool reminder) {
        db().execute("UPDATE items SET taxPerc = ?, expiryReminderEnabled = ? WHERE id = ?",
                     Json::array({taxPerc, reminder ? 1 : 0, id}));
    }
    QString addSupplier(const char* no, const char* name, std::optional<QString> phone, std::optional<QString> taxNo = {}) {
        Account a = accountFromSeed({no, name, "creditor", "budget", false, false, "211"});
        a.phone = phone;
        a.taxNo = taxNo;
        return *service->accountHelper->createAccount(a)->id;
    }
    Item item(const char* id) {
        Item found = Item::fromMap(db().query("SELECT * FROM items WHERE id = ?", Json::array({id})).at(0));
        for (const Json& r : db().query("SELECT * FROM item_units WHERE item = ? ORDER BY rowid", Json::array({id})))
            found.units.push_back(ItemUnit::fromMap(r));
        return found;
    }
    qint64 purchaseCount() { return service->purchaseHelper->countPurchases(); }

    QString supplierId;
    QString otherSupplierId;
};

}  // namespace korvi::test
