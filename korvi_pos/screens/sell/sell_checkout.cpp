// Checkout: the active tab becomes a stored sale. The tab keeps everything until the gateway
// hands back a stored sale, and a retry of the unchanged tab sends the same sale id.
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_pos/services/lan/received_sale_check.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/utils/address.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/bson_id.h"

#include <QDebug>
#include <QPointer>

namespace korvi {

namespace {

// The register's refusal in the user's language, with the reason as the store or the primary gave it.
QString transactionFailed(const QString& reason) {
    return logicText("transactionFailed", QStringLiteral("Transaction failed: ") + reason, {reason});
}

QString openOrderNotRemoved(const QString& reason) {
    return logicText("openOrderNotRemoved",
                     QStringLiteral("The sale was saved, but the table's open order could not be removed on the Primary: ") + reason, {reason});
}

// The store holds another sale under the id this tab's sale goes by: the cart was changed after a
// save that got no answer, and that save had landed.
class SaleStoredBeforeChange : public std::runtime_error {
public:
    explicit SaleStoredBeforeChange(const QString& number)
        : std::runtime_error("another sale is stored under this id: " + number.toStdString()), invoiceNo(number) {}
    QString invoiceNo;
};

// How a save or a request on its way failed.
enum class Failure { Refused, Unreachable, NoAnswer, BadAnswer, Other };

Failure failureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PosApiRefused&) {
        return Failure::Refused;
    } catch (const PosApiError& e) {
        switch (e.kind()) {
        case PosApiError::Kind::Unreachable: return Failure::Unreachable;
        case PosApiError::Kind::NoAnswer: return Failure::NoAnswer;
        case PosApiError::Kind::BadAnswer: return Failure::BadAnswer;
        }
    } catch (...) {
    }
    return Failure::Other;
}

// Whether the store may hold the sale after this failure: not after a refusal, nor when the
// request never left this terminal.
bool mayHaveLanded(const std::exception_ptr& error) {
    const Failure failure = failureOf(error);
    return failure != Failure::Refused && failure != Failure::Unreachable;
}

// The primary could not be reached or did not answer.
bool isNetworkFailure(const std::exception_ptr& error) {
    const Failure failure = failureOf(error);
    return failure == Failure::Unreachable || failure == Failure::NoAnswer;
}

QString saleNotSent() {
    return logicText("posSaleUnreachable", QStringLiteral("Could not reach the Primary; the sale was not saved. Check the connection and try again."));
}

// What the cashier reads about a failed save, in the register's language; empty when another
// part already told (a lost session sends the cashier to the login with its reason).
QString saleFailureText(const std::exception_ptr& error, const QString& detail) {
    try {
        std::rethrow_exception(error);
    } catch (const SaleStoredBeforeChange& e) {
        return logicText("posSaleStoredBeforeChange",
                         QStringLiteral("This sale was already saved on the Primary as invoice %1 before the cart was changed; the "
                                        "change was not saved. Clear the cart and sell what was added as a new sale.")
                             .arg(e.invoiceNo),
                         {e.invoiceNo});
    } catch (const PosApiRefused& e) {
        if (e.status() == 401) return {};
    } catch (...) {
    }
    switch (failureOf(error)) {
    case Failure::Unreachable: return saleNotSent();
    case Failure::NoAnswer:
        return logicText("posSaleNoAnswer", QStringLiteral("The Primary did not answer; the sale may have been saved there. Save again: the "
                                                           "terminal asks the Primary first and never saves it twice."));
    default: return transactionFailed(detail);
    }
}

}  // namespace

namespace {

// What a retry must match: the lines, customer, discount, fees and table as the cashier left them.
std::string fingerprintOf(const SellTab& tab) {
    Json m = tab.toJson();
    m.erase("isActive");
    // Unsaved lines have no row id; their row form makes up a new one each time.
    for (Json& line : m["sellItems"]) line.erase("id");
    Json fees = Json::array();
    for (const FeeDefinition& fee : tab.appliedFees()) fees.push_back(fee.toMap());
    m["fees"] = std::move(fees);
    m["tableId"] = tab.tableId ? Json(tab.tableId->toStdString()) : Json(nullptr);
    m["orderType"] = tab.orderType.toStdString();
    return m.dump();
}

}  // namespace

QString SellScreenState::pendingSaleId(const SellTab& tab) {
    const std::string print = fingerprintOf(tab);
    SellTabsProvider::PendingSale* found = _tabs.pendingSale(tab.id());
    if (found && (found->undecided || found->fingerprint == print)) {
        found->fingerprint = print;
        return found->saleId;
    }
    const QString id = BsonId::generate();
    _tabs.setPendingSale(tab.id(), {id, print});
    return id;
}

QCoro::Task<std::optional<Sell>> SellScreenState::settleUnanswered(const SellTab& tab, const Sell& sale) {
    auto asking = _app.sellGateway().findStoredSale(sale.id.value_or(QString()));
    std::optional<Sell> landed = co_await std::move(asking);
    if (!landed) co_return std::nullopt;
    // What the store would answer to the sale sent again: the stored one for the same cart, a
    // conflict for another.
    if (!ReceivedSaleCheck::isRepeatOf(*landed, sale)) throw SaleStoredBeforeChange(landed->invoiceNo);
    // The table's parked order goes once its sale is stored; that save never got that far.
    if (tab.openSaleId && !tab.openSaleId->isEmpty()) {
        auto removing = _app.sellGateway().removeOpenOrder(*tab.openSaleId);
        if (const std::optional<QString> failure = co_await std::move(removing)) handleError(openOrderNotRemoved(*failure), *failure);
    }
    co_return landed;
}

QCoro::Task<bool> SellScreenState::checkCustomerAddress(SellTab tab) {
    const auto& customer = tab.customer();
    if (!customer || customer->taxNo.value_or(QString()).trimmed().isEmpty()) co_return true;
    if (AddressUtils(customer->address).isZatcaValid()) co_return true;
    const auto entered = co_await _presenter->address(customer->address.value_or(QString()));
    if (!entered) co_return false;
    Account updated = *customer;
    updated.address = *entered;
    // A terminal's customers are the primary's: the address goes there first (its answer is not
    // needed); when the primary cannot be reached nothing is changed and the cashier tries again.
    if (_app.isPosTerminalRuntime() && customer->id) {
        try {
            Json fields = Json::object();
            fields["address"] = entered->toStdString();
            auto sending = PosTerminalApiClient::instance().updateCustomer(*customer->id, std::move(fields));
            co_await std::move(sending);
        } catch (...) {
            // Whether or not the address reached the primary, no sale was sent.
            const std::exception_ptr error = std::current_exception();
            const QString detail = errorText(error);
            handleError(isNetworkFailure(error) ? saleNotSent() : transactionFailed(detail), detail);
            co_return false;
        }
    }
    _app.databaseService().accountHelper->updateAccount(updated);
    _tabs.updateActiveTabCustomer(updated);
    co_return true;
}

QCoro::Task<bool> SellScreenState::ensureEPaymentAccount(QString type) {
    if (type != QStringLiteral("E-Payment") && type != QStringLiteral("Dual")) co_return true;
    DatabaseService& db = _app.databaseService();
    if (db.accounts.findByNo(QString::fromLatin1(system_accounts::kEPayment))) co_return true;
    // The accounts are edited in the finance module, which the "suppliers" role opens.
    const auto& user = _app.user();
    const bool canCreate = user && user->roles.contains(QStringLiteral("suppliers"));
    if (!co_await _presenter->offerEPaymentAccount(canCreate) || !canCreate) co_return false;
    try {
        const Account* cash = db.accounts.findByNo(QString::fromLatin1(system_accounts::kCashOnHand));
        if (!cash) throw std::runtime_error("the cash account 121 is missing");
        Account account;
        account.name = QString::fromUtf8(system_accounts::kEPaymentName);
        account.accountNo = QString::fromLatin1(system_accounts::kEPayment);
        account.parentNo = cash->accountNo;
        account.type = cash->type;
        account.subType = cash->subType;
        if (!db.accountHelper->createAccount(account)) throw std::runtime_error("the account was not stored");
    } catch (...) {
        handleError(QStringLiteral("Failed to add the e-payment account"), errorText(std::current_exception()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> SellScreenState::processTransaction(QString type) {
    if (_isProcessing) co_return;
    const SellTab* active = _tabs.activeTab();
    if (!active) {
        showErrorSnackBar(QStringLiteral("No active tab"));
        co_return;
    }
    if (!active->isValidForCheckout()) {
        for (const QString& text : active->validationErrors()) showErrorSnackBar(text);
        co_return;
    }
    if (type == QStringLiteral("Delayed") && !active->customer()) {
        showErrorSnackBar(logicText("delayedInvoiceRequireCustomer", QStringLiteral("A delayed invoice requires a customer")));
        co_return;
    }
    // The screen may go while a dialog or the sale writer is awaited: nothing of it is touched then.
    const QPointer<SellScreenState> self(this);
    if (!co_await ensureEPaymentAccount(type) || !self) co_return;
    if (!_tabs.activeTab()) co_return;
    if (!co_await checkCustomerAddress(*_tabs.activeTab()) || !self) co_return;

    _isProcessing = true;
    Q_EMIT changed();
    QString attempted;  // the tab whose sale was sent
    try {
        // The tab may have been closed while a dialog was open.
        auto current = [this]() -> const SellTab& {
            const SellTab* tab = _tabs.activeTab();
            if (!tab) throw std::runtime_error("No active tab");
            return *tab;
        };
        const SellTab tab = current();
        const InvoiceOptionsDetails options = _app.invoiceOptions();
        std::optional<TransactionResult> result;
        if (options.fastSellMode && (type == QStringLiteral("Cash") || type == QStringLiteral("E-Payment") || type == QStringLiteral("Delayed")))
            result = TransactionResult{tab.totalPrice(), std::nullopt, true};
        else if (type == QStringLiteral("Cash") || type == QStringLiteral("Dual"))
            result = co_await _presenter->tender(type, tab.totalPrice());
        else if (type == QStringLiteral("E-Payment") || type == QStringLiteral("Delayed"))
            result = co_await _presenter->printChoice();
        else
            throw std::invalid_argument("Unknown transaction type: " + type.toStdString());
        if (!self) co_return;

        // What a cash tender hands over must cover the total, whichever dialog or device took it.
        if (result && type == QStringLiteral("Cash") && result->tendered &&
            money::toCents(*result->tendered) < tab.cents().total) {
            const QString shortBy = formatCurrency(money::fromCents(tab.cents().total - money::toCents(*result->tendered)));
            showErrorSnackBar(logicText("tenderShort", QStringLiteral("The amount handed over is %1 short of the total").arg(shortBy),
                                        {shortBy}));
            result.reset();
        }
        std::optional<QString> orderType;
        bool go = result.has_value();
        // Take-away or delivery chosen on the restaurant bar, or a dine-in tab with its table, is
        // the answer already: not asked again.
        const bool typeChosen = tab.orderType == QLatin1String("parcel") || tab.orderType == QLatin1String("delivery") ||
                                (tab.orderType == QLatin1String("dineIn") && tab.tableId.has_value());
        if (go && options.orderNoEnabled && typeChosen) orderType = tab.orderType;
        else if (go && options.orderNoEnabled) {
            orderType = co_await _presenter->orderType();
            if (!self) co_return;
            // No answer (the dialog could not be shown) sells nothing rather than guessing.
            if (orderType->isEmpty()) go = false;
            else if (*orderType == QStringLiteral("dineIn") && !current().tableId) {
                const auto pick = co_await _presenter->pickTable();
                if (!self) co_return;
                if (!pick) go = false;
                else if (pick->openSale) {
                    // The tender was taken for this tab's own lines: an occupied table would
                    // swap them for the parked order's.
                    showErrorSnackBar(logicText("tableHasOpenOrder", QStringLiteral("This table has an open order; choose another table")));
                    go = false;
                } else {
                    _tabs.bindActiveTabToTable(pick->table, std::nullopt);
                }
            }
        }
        // The tender was taken for this tab: another tab made active meanwhile is not sold.
        if (go && current().id() != tab.id()) go = false;
        if (go) {
            const SellTab bound = current();
            attempted = bound.id();
            auto stored = co_await createInvoice(type, bound, *result, orderType);
            if (!self) co_return;
            if (stored) {
                _tabs.forgetPendingSale(bound.id());
                co_await handleSuccessfulTransaction(std::move(*stored), *result);
                if (!self) co_return;
                restartTabAfterSale();
            }
        }
    } catch (...) {
        if (!self) co_return;
        const std::exception_ptr error = std::current_exception();
        if (SellTabsProvider::PendingSale* pending = attempted.isEmpty() ? nullptr : _tabs.pendingSale(attempted);
            pending && mayHaveLanded(error))
            pending->undecided = true;
        const QString detail = errorText(error);
        if (const QString text = saleFailureText(error, detail); !text.isEmpty()) handleError(text, detail);
        else appLogError(QStringLiteral("sellScreen"), detail);
    }
    _isProcessing = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<Sell>> SellScreenState::createInvoice(QString type, const SellTab& tab,
                                                                TransactionResult result,
                                                                std::optional<QString> orderType) {
    const auto& device = _app.device();
    const double rate = device ? device->taxPerc : 15;
    const std::vector<SellFee> fees = tab.computedFees(rate);

    Sell sale;
    sale.id = pendingSaleId(tab);
    if (const auto& customer = tab.customer()) {
        sale.customer = customer->id;
        sale.customerName = customer->name;
        sale.customerTaxNo = customer->taxNo;
        sale.address = customer->address;
    }
    if (const auto& user = _app.user()) {
        sale.user = user->id.value_or(QString());
        sale.userName = user->name;
    }
    sale.type = type;
    // What was handed over: the whole of it for cash, the cash part for a split; the money itself
    // is fixed in cents below, as the sale road fixes it.
    if (type == QStringLiteral("Cash")) sale.paid = result.tendered;
    else if (type == QStringLiteral("Dual")) sale.cash = result.tendered.value_or(0);
    sale.tableId = tab.tableId;
    sale.tableName = tab.tableName;
    sale.orderType = orderType.value_or(tab.orderType);
    for (SellItem line : tab.sellItems()) {
        line.id.reset();
        line.itemUnit.reset();
        line.key = 0;
        line.invoiceId.clear();
        sale.items.push_back(std::move(line));
    }
    sale.fees = fees;
    fixSaleMoney(sale);
    sale.createdAt = DateTime::now();
    sale.lastModified = sale.createdAt;
    // The last save of this tab got no answer: the store may hold the sale already. It is asked
    // first, and the sale is sent again (under the same id) only when nothing is stored.
    const SellTabsProvider::PendingSale* pending = _tabs.pendingSale(tab.id());
    const bool unanswered = pending && pending->undecided;
    const QPointer<SellScreenState> self(this);
    if (unanswered) {
        auto settling = settleUnanswered(tab, sale);
        if (std::optional<Sell> stored = co_await std::move(settling)) co_return stored;
        if (!self) co_return std::nullopt;
    }
    std::exception_ptr conflict;
    try {
        // A tab loaded from a parked table order pays that order: stored and removed together.
        if (tab.openSaleId && !tab.openSaleId->isEmpty()) {
            std::optional<Sell> stored;
            try {
                auto paying = _app.sellGateway().payOpenSale(sale, *tab.openSaleId);
                stored = co_await std::move(paying);
            } catch (const OpenOrderNotRemoved& kept) {
                if (!self) co_return kept.stored;
                // The sale stands: the tab is done with; only the parked order is left to remove.
                const QString reason = QString::fromUtf8(kept.what());
                handleError(openOrderNotRemoved(reason), reason);
                stored = kept.stored;
            }
            co_return stored;
        }
        auto creating = _app.sellGateway().createSale(sale);
        co_return co_await std::move(creating);
    } catch (const PosApiRefused& refused) {
        if (!self || !unanswered || refused.status() != 409) throw;
        conflict = std::current_exception();
    }
    // Sent again and refused as a conflict: the first save may have landed meanwhile.
    auto settling = settleUnanswered(tab, sale);
    if (std::optional<Sell> stored = co_await std::move(settling)) co_return stored;
    std::rethrow_exception(conflict);
}

void SellScreenState::restartTabAfterSale() {
    // The paid order's fees, table and order type leave with it: the next order starts with the
    // automatic fees only.
    std::vector<FeeDefinition> fees;
    try {
        fees = _app.databaseService().feeHelper->findAutoApplyFees();
    } catch (...) {
        // The register works without automatic fees.
    }
    try {
        _tabs.restartActiveTab(fees);
    } catch (...) {
        handleError(QStringLiteral("Failed to reset tab"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::handleSuccessfulTransaction(Sell sale, TransactionResult result) {
    if (result.print) {
        try {
            // A failed print shows its own alert; the sale is stored either way.
            co_await _app.printSell(sale, sale.orderType);
        } catch (...) {
            qWarning().noquote() << QStringLiteral("Printing failed: ") + errorText(std::current_exception());
        }
    }
    _presenter->confirm(logicText("savedSuccessfully", QStringLiteral("Saved successfully")));
}

}  // namespace korvi
