/*
 * Asks the register's questions through QML dialogs and hands each answer back as the value of a
 * coroutine. The usual path builds a model as a local, opens the dialog on it with showWith and,
 * if it closed with a value, reads the answer from the model; otherwise the caller gets nullopt.
 * Dialogs without a model talk to DialogService directly and answer through the returned QVariant.
 * Because callers are suspended while a dialog is open, what they pass by reference must outlive
 * it.
 */
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/dialogs/add_service_state.h"
#include "korvi_pos/screens/sell/dialogs/amount_entry.h"
#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"
#include "korvi_pos/screens/sell/dialogs/pick_dialog_models.h"
#include "korvi_pos/screens/sell/dialogs/quotation_states.h"
#include "korvi_pos/screens/tables/tables_grid_state.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"

#include <QQmlEngine>

namespace korvi {

namespace {

// Opens `file` with its model and answers whether it closed with a value (the model holds it).
QCoro::Task<bool> showAt(QUrl url, QObject* model) {
    DialogService* service = DialogService::root();
    // With no root service nothing can be shown, and the caller sees the same answer as for a
    // dismissed dialog.
    if (!service) co_return false;
    // The model is a local in the caller's coroutine frame, so the QML engine must not take it
    // over and delete it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    // Named locals: GCC 12 mishandles braced temporaries inside a co_await expression.
    QVariantMap properties;
    properties.insert(QStringLiteral("model"), QVariant::fromValue(model));
    // The caller stays suspended here, which keeps its frame and the model in it alive until the
    // dialog has closed.
    const QVariant answer = co_await service->open(url, properties);
    co_return answer.toBool();
}

// Takes the name by value: a coroutine keeps its own copy of such a parameter, while a reference
// could dangle once it is suspended.
QCoro::Task<bool> showWith(QString file, QObject* model) {
    const QUrl url = DialogSellPresenter::dialogUrl(file);
    co_return co_await showAt(url, model);
}

// Serves both unit questions; the price kind is what tells a sale from a purchase. The model is
// read after the dialog has closed and goes away with this frame.
QCoro::Task<std::optional<ItemUnit>> askUnit(Item item, UnitDialogModel::Price price) {
    UnitDialogModel model(item, price);
    if (!co_await showWith(QStringLiteral("UnitDialog.qml"), &model)) co_return std::nullopt;
    co_return model.confirm();
}

// The helper is held by reference for as long as the dialog is open, so the database service
// owning it has to stay in place until then.
QCoro::Task<std::optional<Item>> askItem(CatalogSearchState::Kind kind, ItemHelper& items) {
    CatalogSearchState model(kind, items);
    if (!co_await showWith(QStringLiteral("SearchDialog.qml"), &model)) co_return std::nullopt;
    co_return model.selected();
}

}  // namespace

// Names are relative to the sell dialogs' folder: "UnitDialog.qml" gives
// qrc:/korvi_pos/screens/sell/dialogs/UnitDialog.qml.
QUrl DialogSellPresenter::dialogUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/korvi_pos/screens/sell/dialogs/") + file);
}

// Not a coroutine itself: it passes on the task of askUnit, which owns the moved item from then
// on.
QCoro::Task<std::optional<ItemUnit>> DialogSellPresenter::chooseUnit(Item item) { return askUnit(std::move(item), UnitDialogModel::Price::Sale); }

QCoro::Task<std::optional<ItemUnit>> DialogSellPresenter::chooseUnitAtCost(Item item) {
    return askUnit(std::move(item), UnitDialogModel::Price::PurchaseCost);
}

// The flag picks the kind of catalogue entry searched; searchItem and searchService are its two
// fixed forms.
QCoro::Task<std::optional<Item>> DialogSellPresenter::search(bool services) {
    return askItem(services ? CatalogSearchState::Kind::Service : CatalogSearchState::Kind::Item, *_app.databaseService().itemHelper);
}

QCoro::Task<std::optional<Item>> DialogSellPresenter::searchPurchaseItem() {
    return askItem(CatalogSearchState::Kind::PurchaseItem, *_app.databaseService().itemHelper);
}

QCoro::Task<std::optional<Item>> DialogSellPresenter::searchItem() { return search(false); }
QCoro::Task<std::optional<Item>> DialogSellPresenter::searchService() { return search(true); }

// nullopt means the question was dismissed, which callers must keep apart from an entered 0.
QCoro::Task<std::optional<double>> DialogSellPresenter::askNumber(QString title, double initial, bool priceMode) {
    QuantityDialogModel model(title, initial, priceMode);
    if (!co_await showWith(QStringLiteral("QuantityDialog.qml"), &model)) co_return std::nullopt;
    co_return model.value();
}

QCoro::Task<std::optional<double>> DialogSellPresenter::changeQuantity(double current) {
    co_return co_await askNumber(logicText("qty", QStringLiteral("Qty")), current, false);
}

QCoro::Task<std::optional<std::pair<double, double>>> DialogSellPresenter::changePrice(double grossPrice, double taxPerc) {
    PriceDialogModel model(grossPrice, taxPerc);
    if (!co_await showWith(QStringLiteral("PriceDialog.qml"), &model)) co_return std::nullopt;
    co_return model.value();
}

QCoro::Task<std::optional<double>> DialogSellPresenter::itemDiscount(SellItem line, std::optional<ItemUnit> unit) {
    ItemDiscountModel model(line, unit);
    if (!co_await showWith(QStringLiteral("ItemDiscountDialog.qml"), &model)) co_return std::nullopt;
    co_return model.value();
}

// Returns nothing, because choices reach the caller through the two callbacks held by the model.
// They may run while this call is suspended, so whatever they capture must still be alive then.
QCoro::Task<void> DialogSellPresenter::additives(SellItem line, std::vector<Item> adds, std::function<void(QString)> switchOn,
                                                 std::function<void(QString)> switchOff) {
    AddsSheetModel model(line, std::move(adds), std::move(switchOn), std::move(switchOff));
    co_await showWith(QStringLiteral("AddsPicker.qml"), &model);
}

// The fees already applied go into the model as the starting point, and the confirmed list comes
// back whole. A dismissed sheet gives nullopt, which differs from an empty list.
QCoro::Task<std::optional<std::vector<FeeDefinition>>> DialogSellPresenter::fees(std::vector<FeeDefinition> applied) {
    FeesSheetModel model(applied, *_app.databaseService().feeHelper);
    if (!co_await showWith(QStringLiteral("FeesSheet.qml"), &model)) co_return std::nullopt;
    co_return model.confirm();
}

QCoro::Task<std::optional<QString>> DialogSellPresenter::address(QString current) {
    AddressDialogModel model(current);
    if (!co_await showWith(QStringLiteral("AddressDialog.qml"), &model)) co_return std::nullopt;
    co_return model.address().address();
}

// Amount, type and the provider's quick amounts go in; the result is taken from the model, since
// the dialog itself answers just whether it was accepted.
QCoro::Task<std::optional<TransactionResult>> DialogSellPresenter::tender(QString type, double total) {
    TenderEntryState model(type, total, _app.quicks());
    if (!co_await showWith(QStringLiteral("TenderDialog.qml"), &model)) co_return std::nullopt;
    co_return model.result();
}

QCoro::Task<std::optional<TransactionResult>> DialogSellPresenter::printChoice() {
    // The dialog is told whether a primary printer is set, not which one.
    PrintChoiceModel model(_app.primaryPrinter().has_value());
    if (!co_await showWith(QStringLiteral("PrintChoiceDialog.qml"), &model)) co_return std::nullopt;
    co_return model.result();
}

QCoro::Task<std::optional<DialogSellPresenter::InvoiceDiscount>> DialogSellPresenter::invoiceDiscount(double current, double ratePercent,
                                                                                                  double allowed,
                                                                                                  std::optional<SellTab> cart) {
    // The cart is optional: with one, the model gets a function and a basket both made from it;
    // without one, an empty function and no basket.
    InvoiceDiscountState model(current, ratePercent, allowed, nullptr,
                               cart ? InvoiceDiscountState::onCart(*cart) : InvoiceDiscountState::AppliedOf{},
                               cart ? std::optional(InvoiceDiscountState::basketOf(*cart)) : std::nullopt);
    if (!co_await showWith(QStringLiteral("InvoiceDiscountDialog.qml"), &model)) co_return std::nullopt;
    // The flag in the answer says which reading of the discount the number is: true for the amount
    // typed with tax, false for the plain result. A caller has to look at it before using the
    // number.
    if (model.typedWithTax()) co_return InvoiceDiscount{model.includedResult(), true};
    co_return InvoiceDiscount{model.result(), false};
}

QCoro::Task<std::optional<QString>> DialogSellPresenter::askContactLine() {
    ContactFormModel model;
    if (!co_await showWith(QStringLiteral("ContactForm.qml"), &model)) co_return std::nullopt;
    co_return model.value();
}

// ---- dialogs of other screens, opened over the register

QCoro::Task<std::optional<Item>> DialogSellPresenter::newProduct() {
    // Opened directly rather than through showWith, because this dialog takes the provider instead
    // of a model and its answer is the new item's id, not a yes or no.
    DialogService* service = DialogService::root();
    if (!service) co_return std::nullopt;
    QVariantMap properties;
    properties.insert(QStringLiteral("provider"), QVariant::fromValue<QObject*>(&_app));
    const QUrl url = dialogUrl(QStringLiteral("NewProductDialog.qml"));
    const QVariant answer = co_await service->open(url, properties);
    const QString itemId = answer.toString();
    // A dismissed dialog answers with an invalid QVariant, whose text is empty.
    if (itemId.isEmpty()) co_return std::nullopt;
    // The form stored it: the register sells what the store now holds, units included.
    co_return _app.databaseService().itemHelper->findItemById(itemId);
}

// The answer is a finished sale line built by the model, not the service item that was passed in.
QCoro::Task<std::optional<SellItem>> DialogSellPresenter::addService(Item service) {
    AddServiceState model(std::move(service));
    if (!co_await showWith(QStringLiteral("AddServiceDialog.qml"), &model)) co_return std::nullopt;
    co_return model.line();
}

// An empty string stands for no answer, both when there is no dialog service and when the dialog
// closed without a choice.
QCoro::Task<QString> DialogSellPresenter::orderType() {
    DialogService* service = DialogService::root();
    if (!service) co_return QString();
    const QUrl url = dialogUrl(QStringLiteral("OrderTypeQuestion.qml"));
    const QVariantMap none;
    const QVariant answer = co_await service->open(url, none);
    const QString type = answer.toString();
    // Only the three answers of the dialog; anything else (the window went away) is no answer.
    if (type == QLatin1String("dineIn") || type == QLatin1String("parcel") || type == QLatin1String("delivery")) co_return type;
    co_return QString();
}

QCoro::Task<std::optional<TablePickResult>> DialogSellPresenter::pickTable() {
    // Goes through showAt with a full address, since this dialog lives in the tables folder,
    // outside the reach of dialogUrl.
    TablesGridState model(_app);
    const QUrl url(QStringLiteral("qrc:/korvi_pos/screens/tables/TablesGridDialog.qml"));
    if (!co_await showAt(url, &model)) co_return std::nullopt;
    co_return model.result();
}

// The lines and the customer are moved into the model, which keeps them for the save.
QCoro::Task<bool> DialogSellPresenter::savePricePreview(std::vector<SellItem> lines, double tax, double discount,
                                                        double total, std::optional<Account> customer) {
    QuotationSaveState model(_app, std::move(lines), tax, discount, total, std::move(customer));
    const bool answered = co_await showWith(QStringLiteral("QuotationSaveDialog.qml"), &model);
    // True needs both: the dialog closed with a value and the model holds a stored quotation.
    // Closing alone does not count as saved.
    co_return answered && model.stored().has_value();
}

// The same question with no properties set, so the dialog keeps its own title and object name.
QCoro::Task<bool> DialogSellPresenter::askResetAfterPreview() { co_return co_await askResetTab({}); }

QCoro::Task<bool> DialogSellPresenter::askResetLines() {
    // Reuses the dialog of askResetAfterPreview under another title; the separate object name lets
    // the two be told apart in the object tree.
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), logicText("reset", QStringLiteral("Reset")));
    properties.insert(QStringLiteral("objectName"), QStringLiteral("resetLinesQuestion"));
    co_return co_await askResetTab(properties);
}

// Without a dialog service the answer is no, so nothing is reset unasked.
QCoro::Task<bool> DialogSellPresenter::askResetTab(QVariantMap properties) {
    DialogService* service = DialogService::root();
    if (!service) co_return false;
    const QVariant answer = co_await service->open(dialogUrl(QStringLiteral("ResetAfterPreviewDialog.qml")), properties);
    co_return answer.toBool();
}

// Two ways lead to nullopt: the list was dismissed, or it closed while the model had no pick.
QCoro::Task<std::optional<PricePreview>> DialogSellPresenter::loadPricePreview() {
    QuotationListState model(_app);
    if (!co_await showWith(QStringLiteral("QuotationListDialog.qml"), &model)) co_return std::nullopt;
    co_return model.picked();
}

QCoro::Task<bool> DialogSellPresenter::offerEPaymentAccount(bool canCreate) {
    DialogService* service = DialogService::root();
    if (!service) co_return false;
    const QUrl url = dialogUrl(QStringLiteral("EPaymentAccountDialog.qml"));
    QVariantMap properties;
    properties.insert(QStringLiteral("canCreate"), canCreate);
    const QVariant answer = co_await service->open(url, properties);
    // A yes counts only when creating was possible; with canCreate false the dialog is a notice
    // and the answer is false whatever was pressed.
    co_return canCreate && answer.toBool();
}

// A passing notice that waits for nothing; with no message bar present the text is dropped.
void DialogSellPresenter::confirm(QString text) {
    if (MessageBarModel* bar = rootMessageBar()) bar->show(text, QStringLiteral("success"));
}

}  // namespace korvi
