#pragma once
// The register's state over a real korvi.db, with a presenter that answers the dialogs from
// values the test sets and a gateway that can refuse, fail or pass to the local store.
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/navigator_key.h"
#include "tests/sales/sale_road_fixture.h"

#include <functional>

namespace korvi::test {

// None of these dialogs suspends: a call records its name, takes the answer held at that moment
// and completes. An empty optional stands for a dialog closed without a choice, which is the
// default for most of them.
struct ScriptedPresenter final : SellPresenter {
    std::function<std::optional<ItemUnit>(const Item&)> unit = [](const Item&) { return std::nullopt; };
    std::optional<double> quantity{};
    std::optional<std::pair<double, double>> price{};
    std::optional<double> discount{};
    // The unit handed to the last discount dialog. Empty means that no such dialog opened or that
    // it was given no unit, so check `opened` to tell the two apart.
    std::optional<ItemUnit> discountUnitSeen{};
    // Plays the cashier inside the additives dialog: it receives the two callbacks, on first and
    // off second, and may call them as often as it likes before the dialog ends.
    std::function<void(std::function<void(QString)>, std::function<void(QString)>)> adds;
    std::optional<QString> addressAnswer{};
    std::optional<TransactionResult> tenderAnswer{};
    QString tenderTypeSeen;
    double tenderTotalSeen = 0;
    QString orderTypeAnswer = QStringLiteral("parcel");
    bool createEPayment = false;
    // Stays empty until the offer is made, which keeps "never offered" apart from "offered without
    // the right to create".
    std::optional<bool> ePaymentOfferedWithCreate{};
    std::optional<TablePickResult> table{};
    std::optional<std::vector<FeeDefinition>> feesAnswer{};
    // Runs while a dialog is open, to change the tab under it.
    std::function<void()> whileOpen;
    // One entry for each opening, in order, so a test can check the sequence as well as count
    // repeats: two tender dialogs leave "tender" twice.
    QStringList opened;
    QStringList confirmations;

    // A coroutine's co_return moves from what it is given: answers are handed over as copies so
    // that the same answer serves again.
    template <typename T>
    static T copyOf(const T& answer) {
        return answer;
    }
    // The name goes in before the hook runs, so `whileOpen` can read the last entry to see which
    // dialog it is in. The hook runs for every dialog, and the callers read their answer only
    // afterwards, so it can also change that answer.
    void open(const char* name) {
        opened << QString::fromLatin1(name);
        if (whileOpen) whileOpen();
    }
    QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) override { open("unit"); co_return unit(item); }
    QCoro::Task<std::optional<Item>> searchItem() override { open("searchItem"); co_return std::nullopt; }
    QCoro::Task<std::optional<Item>> searchService() override { open("searchService"); co_return std::nullopt; }
    QCoro::Task<std::optional<Item>> newProduct() override { open("newProduct"); co_return std::nullopt; }
    QCoro::Task<std::optional<SellItem>> addService(Item) override { open("addService"); co_return std::nullopt; }
    QCoro::Task<std::optional<double>> changeQuantity(double) override { open("quantity"); co_return copyOf(quantity); }
    QCoro::Task<std::optional<std::pair<double, double>>> changePrice(double, double) override {
        open("price");
        co_return copyOf(price);
    }
    QCoro::Task<std::optional<double>> itemDiscount(SellItem, std::optional<ItemUnit> u) override {
        open("discount");
        discountUnitSeen = u;
        co_return copyOf(discount);
    }
    QCoro::Task<void> additives(SellItem, std::vector<Item>, std::function<void(QString)> on,
                                std::function<void(QString)> off) override {
        open("adds");
        if (adds) adds(on, off);
        co_return;
    }
    QCoro::Task<std::optional<std::vector<FeeDefinition>>> fees(std::vector<FeeDefinition>) override {
        open("fees");
        co_return copyOf(feesAnswer);
    }
    QCoro::Task<std::optional<QString>> address(QString) override { open("address"); co_return copyOf(addressAnswer); }
    QCoro::Task<std::optional<TransactionResult>> tender(QString type, double total) override {
        open("tender");
        tenderTypeSeen = type;
        tenderTotalSeen = total;
        co_return copyOf(tenderAnswer);
    }
    // Shares `tenderAnswer` with the tender dialog; only the name in `opened` shows which of the
    // two was asked.
    QCoro::Task<std::optional<TransactionResult>> printChoice() override { open("printChoice"); co_return copyOf(tenderAnswer); }
    QCoro::Task<bool> offerEPaymentAccount(bool canCreate) override {
        open("ePaymentAccount");
        ePaymentOfferedWithCreate = canCreate;
        co_return createEPayment;
    }
    QCoro::Task<QString> orderType() override { open("orderType"); co_return copyOf(orderTypeAnswer); }
    QCoro::Task<std::optional<TablePickResult>> pickTable() override { open("table"); co_return copyOf(table); }
    std::optional<PricePreview> preview{};
    bool previewSaved = true;
    bool resetAnswer = false;
    QCoro::Task<bool> savePricePreview(std::vector<SellItem>, double, double, double, std::optional<Account>) override {
        open("savePreview");
        co_return copyOf(previewSaved);
    }
    QCoro::Task<bool> askResetAfterPreview() override { open("askReset"); co_return copyOf(resetAnswer); }
    QCoro::Task<bool> askResetLines() override { open("askResetLines"); co_return copyOf(resetAnswer); }
    QCoro::Task<std::optional<PricePreview>> loadPricePreview() override { open("loadPreview"); co_return copyOf(preview); }
    void confirm(QString text) override { confirmations << text; }
};

// Passes sales to the local store unless `mode` says otherwise. The mode is read at each call, so
// a test can let one attempt fail and the next succeed.
struct ScriptedGateway final : SellGateway {
    // AnswerLost: the sale is stored (a parked order it pays is not yet removed) and the answer
    // never comes. LandedMeanwhile: the first sale sent lands just before this one, which the
    // primary then refuses as a conflict.
    enum class Mode { Store, Throw, Refuse, AnswerLost, LandedMeanwhile };
    explicit ScriptedGateway(DatabaseService& db) : local(db) {}
    QCoro::Task<std::optional<Sell>> createSale(Sell sale) override {
        // Recorded before the mode is looked at, so refused and failed attempts count too. A copy
        // is kept because the sale itself is moved into the store below.
        sent.push_back(sale);
        if (mode == Mode::Throw) throw std::runtime_error("connection reset");
        if (mode == Mode::Refuse) co_return std::nullopt;
        if (mode == Mode::AnswerLost) {
            co_await local.createSale(std::move(sale));
            throw std::runtime_error("the answer was lost");
        }
        if (mode == Mode::LandedMeanwhile) {
            // `sent` already holds the current sale, so the front always exists. On a second
            // attempt it is the earlier sale that lands; on a first attempt it is this very one.
            co_await local.createSale(sent.front());
            throw PosApiRefused(409, QStringLiteral("another sale is stored under this id"));
        }
        co_return co_await local.createSale(std::move(sale));
    }
    // LandedMeanwhile has no branch here: in that mode the order is paid through the local store
    // as in Store.
    QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString orderId) override {
        sent.push_back(sale);
        paidOrders << orderId;
        if (mode == Mode::Throw) throw std::runtime_error("connection reset");
        if (mode == Mode::Refuse) co_return std::nullopt;
        if (mode == Mode::AnswerLost) {
            co_await local.createSale(std::move(sale));
            throw std::runtime_error("the answer was lost");
        }
        co_return co_await local.payOpenSale(std::move(sale), std::move(orderId));
    }
    // Only Throw makes the lookup fail. After AnswerLost it therefore finds the sale that was
    // stored although its answer never arrived.
    QCoro::Task<std::optional<Sell>> findStoredSale(QString saleId) override {
        asked << saleId;
        if (mode == Mode::Throw) throw std::runtime_error("connection reset");
        co_return co_await local.findStoredSale(std::move(saleId));
    }
    // Works in every mode, and notes the order in the same list as `payOpenSale`, so an order that
    // goes through both calls appears there twice.
    QCoro::Task<std::optional<QString>> removeOpenOrder(QString orderId) override {
        paidOrders << orderId;
        co_return co_await local.removeOpenOrder(std::move(orderId));
    }
    QStringList asked;
    QStringList paidOrders;
    LocalSellGateway local;
    Mode mode = Mode::Store;
    std::vector<Sell> sent;
};

class SellScreenFixture : public SaleRoadFixture {
protected:
    // The order matters: the base fixture provides the services that `app.init` takes, and the
    // state is built last, once the app has its gateway and the presenter exists.
    void SetUp() override {
        SaleRoadFixture::SetUp();
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
        readyToSell({QStringLiteral("sell"), QStringLiteral("sellEdit")});
        addEPayment();
        app.init(*service, *shared);
        gateway = std::make_shared<ScriptedGateway>(*service);
        app.setSellGateway(gateway);
        presenter = std::make_shared<ScriptedPresenter>();
        state = std::make_unique<SellScreenState>(app, tabs, presenter);
        state->setClock([this] { return nowMs; });
    }
    // The state goes first, while the app, the tabs and the base fixture's services it works with
    // are still there.
    void TearDown() override {
        state.reset();
        navigatorKey().detach();
        SaleRoadFixture::TearDown();
    }

    void addCategory(const QString& id, bool globalDiscount) {
        Category c;
        c.id = id;
        c.name = id;
        c.type = QStringLiteral("sellAndPurchase");
        c.globalDiscountEnabled = globalDiscount;
        db().insertRow("categories", c.toMap());
    }
    // A customer whose ledger account sits under the debtors, stored once: the ledger takes no
    // entry on an account it does not hold.
    Account storedCustomer(const QString& id, const QString& name) {
        // A known id returns the stored account as it is, and `name` is then ignored.
        if (auto known = service->accountHelper->findAccount(id)) return *known;
        Account a = accountFromSeed({"12599", "", "debtor", "budget", false, false, system_accounts::kDebtors});
        a.id = id;
        a.name = name;
        return service->accountHelper->createAccount(a).value_or(a);
    }
    // An item sold in one unit at `price` including VAT.
    Item pricedItem(const QString& id, double price, double taxPerc = 15, const QString& category = {},
                    double minSellPrice = 0, const QString& barcode = {}, const QString& plu = {}) {
        Item item;
        item.id = id;
        item.name = id;
        item.taxPerc = taxPerc;
        item.qty = 1000;
        item.unit = id + "-u";
        if (!category.isEmpty()) item.category = category;
        Json row = item.toMap();
        // Units live in their own table, so the key is taken out before the row is inserted into
        // `items`.
        row.erase("units");
        db().insertRow("items", row);
        ItemUnit u;
        u.id = id + "-u";
        u.item = id;
        u.unitId = QStringLiteral("uom");
        u.name = QStringLiteral("piece");
        u.qty = 1;
        u.price = price;
        u.minSellPrice = minSellPrice;
        u.serialNo = barcode;
        // A PLU alone decides whether the unit is a scale unit; without one the flag keeps its
        // default.
        if (!plu.isEmpty()) u.isScaleItem = true, u.pluCode = plu;
        db().insertRow("item_units", u.toMap());
        item.units = {u};
        return item;
    }
    void start() { awaitBlocking(state->initializeScreen()); }
    const SellTab& tab() const { return *tabs.activeTab(); }
    // Refers to the lines of the tab active at the time of the call, so ask again after switching
    // tabs.
    const std::vector<SellItem>& lines() const { return tab().sellItems(); }
    QStringList alertTexts() const {
        QStringList texts;
        for (const auto& a : alerts->shown) texts << a.message;
        return texts;
    }

    // Milliseconds that stand still until a test adds to them, so pauses between scans or taps are
    // exact and need no waiting.
    qint64 nowMs = 1'000'000;
    AppProvider app;
    // The rate is asked of `app` whenever the tabs need it, not fixed here. `app` is declared
    // first and so outlives the tabs that refer to it.
    SellTabsProvider tabs{[this] { return app.vatRate(); }};
    std::shared_ptr<ScriptedGateway> gateway;
    std::shared_ptr<ScriptedPresenter> presenter;
    std::unique_ptr<SellScreenState> state;
};

}  // namespace korvi::test
