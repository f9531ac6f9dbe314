#pragma once
// What the register opens: each call shows one dialog and answers with what the cashier chose
// (nothing when it was closed). The running program opens the real dialogs; tests answer with
// values.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/sell_item.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

// What a tender or print-choice dialog hands back.
struct TransactionResult {
    double amount = 0;
    std::optional<double> tendered{};
    bool print = false;
};

// A table picked at checkout and the order parked on it, if any.
struct TablePickResult {
    RestaurantTable table;
    std::optional<Sell> openSale{};
};

class SellPresenter {
public:
    virtual ~SellPresenter() = default;
    virtual QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) = 0;
    virtual QCoro::Task<std::optional<Item>> searchItem() = 0;
    virtual QCoro::Task<std::optional<Item>> searchService() = 0;
    virtual QCoro::Task<std::optional<Item>> newProduct() = 0;
    // The add-service dialog builds the whole line.
    virtual QCoro::Task<std::optional<SellItem>> addService(Item service) = 0;
    virtual QCoro::Task<std::optional<double>> changeQuantity(double current) = 0;
    // Answers the net unit price and the VAT per unit.
    virtual QCoro::Task<std::optional<std::pair<double, double>>> changePrice(double grossPrice, double taxPerc) = 0;
    // Answers the discount per unit including VAT.
    virtual QCoro::Task<std::optional<double>> itemDiscount(SellItem line, std::optional<ItemUnit> unit) = 0;
    // The add-ons sheet: `switchOn`/`switchOff` run while it is open.
    virtual QCoro::Task<void> additives(SellItem line, std::vector<Item> adds, std::function<void(QString)> switchOn,
                                        std::function<void(QString)> switchOff) = 0;
    virtual QCoro::Task<std::optional<std::vector<FeeDefinition>>> fees(std::vector<FeeDefinition> applied) = 0;
    virtual QCoro::Task<std::optional<QString>> address(QString current) = 0;
    virtual QCoro::Task<std::optional<TransactionResult>> tender(QString type, double total) = 0;
    virtual QCoro::Task<std::optional<TransactionResult>> printChoice() = 0;
    // "dineIn", "parcel" or "delivery"; an empty text when no answer could be had.
    virtual QCoro::Task<QString> orderType() = 0;
    virtual QCoro::Task<std::optional<TablePickResult>> pickTable() = 0;
    // The quotation dialogs: the save dialog stores it and answers whether it did; the question
    // after it answers yes or no; the list answers the chosen quotation.
    virtual QCoro::Task<bool> savePricePreview(std::vector<SellItem> lines, double tax, double discount, double total,
                                               std::optional<Account> customer) = 0;
    virtual QCoro::Task<bool> askResetAfterPreview() = 0;
    // Escape on a basket with lines: yes empties the tab.
    virtual QCoro::Task<bool> askResetLines() = 0;
    virtual QCoro::Task<std::optional<PricePreview>> loadPricePreview() = 0;
    // A card payment without the e-payment account: the message stays until dismissed; with
    // `canCreate` it offers to make the account and answers true when the user chose that.
    virtual QCoro::Task<bool> offerEPaymentAccount(bool canCreate) = 0;
    // The green confirmation bar.
    virtual void confirm(QString text) = 0;
};

}  // namespace korvi
