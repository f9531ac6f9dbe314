/*
 * Lists the accounts directly under the customers' or suppliers' control account and deletes
 * single ones. The kind selects the control account, whose number becomes the parent filter of the
 * query. loadData() builds that filter on the page's side, a worker reads the page and the count,
 * and the callback swaps in the new rows or an error text. deleteAccount() works directly on the
 * page's own database service and starts no load itself.
 */
#include "korvi_pos/screens/finance/partner_accounts_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_pos/screens/finance/account_columns.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/utils/app_log.h"

#include <cmath>

namespace korvi {

// Customers and suppliers open with the newest first.
PartnerAccountsState::PartnerAccountsState(QObject* parent) : AccountListState(QStringLiteral("id DESC"), parent) {}

void PartnerAccountsState::setKind(const QString& kind) {
    // Text other than "suppliers" counts as customers, so _kind holds one of two values and
    // suppliers() can decide everything else. Changing it starts no load.
    const QString chosen = kind == QLatin1String("suppliers") ? kind : QStringLiteral("customers");
    if (chosen == _kind) return;
    _kind = chosen;
    Q_EMIT changed();
}

QString PartnerAccountsState::title() const {
    return suppliers() ? logicText("suppliers", QStringLiteral("Suppliers")) : logicText("customers", QStringLiteral("Customers"));
}

QString PartnerAccountsState::addText() const {
    return suppliers() ? logicText("addSupplier", QStringLiteral("Add Supplier"))
                       : logicText("addCustomer", QStringLiteral("Add Customer"));
}

std::optional<Account> PartnerAccountsState::controlAccount() const {
    // Without a database there is no control account, so hasControl() is false and
    // controlAccountId() is empty.
    if (!database()) return std::nullopt;
    return suppliers() ? app()->suppliers() : app()->customers();
}

QString PartnerAccountsState::controlAccountId() const {
    const auto control = controlAccount();
    return control ? control->id.value_or(QString()) : QString();
}

QVariantList PartnerAccountsState::columns() const { return accountColumns(hasControl()); }

QVariantList PartnerAccountsState::orderOptions() const {
    QVariantList options = PagedListState::orderOptions();
    // The value does two jobs: chooseOrder() compares against it, and loadData() passes it on as
    // the query's order. It must therefore stay a valid SQL ordering; only the label depends on
    // the kind.
    options.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("balance DESC")},
                               {QStringLiteral("label"), suppliers() ? logicText("highestAmount", QStringLiteral("Highest Amount"))
                                                                     : logicText("highestBalance", QStringLiteral("Highest Balance"))}});
    return options;
}

// The left names are the sort fields of the view's columns, the right ones the SQL they stand for.
// NOCASE in SQLite ignores case for the 26 ASCII letters only, so other scripts sort by their
// stored characters.
std::vector<SqlSortColumn> PartnerAccountsState::sortColumns() const {
    // The sort fields of accountColumns().
    return {{"accountNo", "accountNo"},         {"nameSort", "name COLLATE NOCASE"}, {"phoneSort", "phone"},
            {"taxNoSort", "taxNo"},             {"addressSort", "address COLLATE NOCASE"},
            {"balance", "balance"},             {"creditLimit", "creditLimit"}};
}

QString PartnerAccountsState::balanceColor(double balance) {
    if (balance < 0) return QStringLiteral("#F44336");
    if (balance > 0) return QStringLiteral("#4CAF50");
    return QStringLiteral("#5C6880");
}

void PartnerAccountsState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    _loadError.clear();
    const auto control = controlAccount();
    if (!control) {
        // A read begun while there was still a control account could otherwise answer later and
        // fill the list that is emptied here.
        _pageRead.supersede();
        _rows.clear();
        _total = 0;
        _loading = false;
        Q_EMIT changed();
        return;
    }
    // The question marks are bound by position, so each condition added to this text needs its
    // arguments appended in the same order.
    std::string where = "parentNo = ?";
    Json args = Json::array({control->accountNo.toStdString()});
    if (!_search.isEmpty()) {
        // Number and name contain the text; a phone or tax number must be exactly it.
        where += " AND (accountNo LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\' OR phone = ? OR taxNo = ?)";
        const std::string like = containsPattern(_search);
        const std::string exact = _search.toStdString();
        // For control account 125 and the search 77 the arguments are 125, the pattern twice, then
        // 77 twice: five values for five question marks.
        for (const std::string& arg : {like, like, exact, exact}) args.push_back(arg);
    }
    Json filter = Json::object();
    // The condition text is the key and its arguments are the value; without a search the array
    // holds just the parent number.
    filter[where] = args;
    // Carries the rows and the total in one answer, so the view never gets one without the other.
    struct Page {
        std::vector<Account> accounts;
        qint64 total = 0;
    };
    // The count and the page grow with the partners: both are read on a worker's own connection.
    _loading = true;
    Q_EMIT changed();
    // The filter, offset and order are captured by value at this moment. The worker's function
    // does not use the page, whose members may change while it reads.
    _pageRead.start<Page>(
        this, db->database().path(),
        [filter, paging = helpers::Paging{kPageSize, offset(), _order}](SqliteDatabase& conn) {
            return Page{AccountHelper::queryAccounts(conn, filter, paging), AccountHelper::countAccounts(conn, filter)};
        },
        [this](const QFuture<Page>& answer) {
            try {
                // result() throws again here what the worker threw, which is how a failed read
                // reaches the catch below. Until this point the previous rows have stayed on
                // screen.
                const Page page = answer.result();
                _rows.clear();
                _total = page.total;
                for (const Account& account : page.accounts) _rows.append(accountRow(account, balanceColor(account.balance)));
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("partnerAccounts.") + _kind,
                            QStringLiteral("loading page %1 failed: %2").arg(_page).arg(QString::fromUtf8(e.what())));
                // The old rows go too, so the error text does not stand beside a page that was not
                // the one asked for.
                _rows.clear();
                _total = 0;
                _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
            }
            _loading = false;
            Q_EMIT changed();
        });
}

bool PartnerAccountsState::deleteAccount(const QString& accountId) {
    // Cleared first so that a reason from an earlier attempt cannot be read as this one's. With no
    // database or an unknown id the answer is false and the reason stays empty.
    _refusal.clear();
    DatabaseService* db = database();
    if (!db) return false;
    const auto account = db->accountHelper->findAccount(accountId);
    if (!account) return false;
    int deleted = 0;
    try {
        // A refusal is reported through the database listener and not only by exceptions, so the
        // capture has to exist before the delete and last() has to be read before the capture
        // leaves scope.
        ListenerErrorCapture capture(db->databaseListener());
        deleted = db->accountHelper->deleteAccount(*account);
        _refusal = capture.last();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("partnerAccounts.delete"), QString::fromUtf8(e.what()));
        _refusal = logicText("errorSaving", QStringLiteral("Error saving data"));
    }
    // An exception leaves the count at 0, so it is answered as false like a refusal.
    return deleted > 0;
}

}  // namespace korvi
