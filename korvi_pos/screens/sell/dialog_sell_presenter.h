#pragma once
// The running program's presenter: each register dialog opens in QML over the root view through
// the dialog service, driven by its model. The dialogs other screens own (the item form, the order
// type, the table picker) open the same way.
#include "korvi_pos/screens/sell/sell_presenter.h"
#include "korvi_shared/sales/sell_tab.h"

#include <QUrl>

#include <memory>

namespace korvi {

class AppProvider;

class DialogSellPresenter final : public SellPresenter {
public:
    explicit DialogSellPresenter(AppProvider& app) : _app(app) {}

    static QUrl dialogUrl(const QString& file);

    QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) override;
    QCoro::Task<std::optional<Item>> searchItem() override;
    QCoro::Task<std::optional<Item>> searchService() override;
    QCoro::Task<std::optional<double>> changeQuantity(double current) override;
    QCoro::Task<std::optional<std::pair<double, double>>> changePrice(double grossPrice, double taxPerc) override;
    QCoro::Task<std::optional<double>> itemDiscount(SellItem line, std::optional<ItemUnit> unit) override;
    QCoro::Task<void> additives(SellItem line, std::vector<Item> adds, std::function<void(QString)> switchOn,
                                std::function<void(QString)> switchOff) override;
    QCoro::Task<std::optional<std::vector<FeeDefinition>>> fees(std::vector<FeeDefinition> applied) override;
    QCoro::Task<std::optional<QString>> address(QString current) override;
    QCoro::Task<std::optional<TransactionResult>> tender(QString type, double total) override;
    QCoro::Task<std::optional<TransactionResult>> printChoice() override;

    // The tab's discount without VAT, asked by the cart panels; nothing when cancelled.
    // The invoice discount as typed: without VAT, or with it when the cashier typed that field.
    struct InvoiceDiscount {
        double amount = 0;
        bool withTax = false;
    };
    // With `cart` the dialog shows what the discount takes off its lines, each at its own rate.
    QCoro::Task<std::optional<InvoiceDiscount>> invoiceDiscount(double current, double ratePercent, double allowed,
                                                                std::optional<SellTab> cart = std::nullopt);
    // One contact line of the shop, asked by the invoice settings page.
    static QCoro::Task<std::optional<QString>> askContactLine();
    // The purchase entry's unit choice and item search: units at what they cost to buy, goods
    // found by a unit's barcode too.
    QCoro::Task<std::optional<ItemUnit>> chooseUnitAtCost(Item item);
    QCoro::Task<std::optional<Item>> searchPurchaseItem();
    // The quantity keypad under any title, in quantity or price mode (purchase and settings too).
    static QCoro::Task<std::optional<double>> askNumber(QString title, double initial, bool priceMode);

    QCoro::Task<std::optional<Item>> newProduct() override;
    QCoro::Task<std::optional<SellItem>> addService(Item service) override;
    QCoro::Task<QString> orderType() override;
    QCoro::Task<std::optional<TablePickResult>> pickTable() override;
    QCoro::Task<bool> savePricePreview(std::vector<SellItem> lines, double tax, double discount, double total,
                                       std::optional<Account> customer) override;
    QCoro::Task<bool> askResetAfterPreview() override;
    QCoro::Task<bool> askResetLines() override;
    QCoro::Task<std::optional<PricePreview>> loadPricePreview() override;
    QCoro::Task<bool> offerEPaymentAccount(bool canCreate) override;
    void confirm(QString text) override;

private:
    QCoro::Task<std::optional<Item>> search(bool services);
    QCoro::Task<bool> askResetTab(QVariantMap properties);

    AppProvider& _app;
};

}  // namespace korvi
