/*
 * Stores the cart as a quotation with a rendered document, and lists, picks and deletes stored
 * quotations. On the save side, the customer and notes are gathered first, build() puts them
 * together with the cart's lines and amounts, and save() stores that record before rendering it;
 * print() needs the path this leaves behind. On the list side, loadData() fills one page of rows
 * and runs again after a deletion. Failures while storing, rendering or picking are logged and
 * answered with an empty result instead of an exception.
 */
#include "korvi_pos/screens/sell/dialogs/quotation_states.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/price_preview_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

namespace korvi {

namespace {

// An account counts as a customer when its parentNo equals this; the filter and chooseCustomer
// both test it, so an account that is not offered cannot be chosen by its id either.
const QString kCustomersParent = QStringLiteral("125");

QVariantMap customerMap(const Account& a) {
    return {{QStringLiteral("id"), a.id.value_or(QString())}, {QStringLiteral("name"), a.name}, {QStringLiteral("accountNo"), a.accountNo}};
}

}  // namespace

// ---- save

QuotationSaveState::QuotationSaveState(AppProvider& app, std::vector<SellItem> lines, double tax, double discount, double total,
                                       std::optional<Account> customer, QObject* parent)
    : QObject(parent), _app(app), _lines(std::move(lines)), _tax(tax), _discount(discount), _total(total), _customer(std::move(customer)) {}

QVariantMap QuotationSaveState::customerRecord() const { return _customer ? customerMap(*_customer) : QVariantMap(); }

QVariantList QuotationSaveState::customers() const { return filterCustomers(QString()); }

QVariantList QuotationSaveState::filterCustomers(const QString& text) const {
    QVariantList out;
    if (!_app.isInitialized()) return out;
    // Both sides are lowercased for the comparison. An empty needle skips the text test, which is
    // how customers() gets the whole list.
    const QString needle = text.toLower();
    for (const Account& a : _app.databaseService().accounts) {
        if (a.parentNo != kCustomersParent) continue;
        if (!needle.isEmpty() && !a.name.toLower().contains(needle) && !a.accountNo.toLower().contains(needle)) continue;
        out.append(customerMap(a));
    }
    return out;
}

void QuotationSaveState::chooseCustomer(const QString& accountId) {
    if (!_app.isInitialized()) return;
    const Account* found = _app.databaseService().accounts.findById(accountId);
    if (!found || found->parentNo != kCustomersParent) return;
    // The account is copied, so the choice does not depend on the pointer into the accounts list.
    // An unknown id returns earlier and leaves the previous choice in place.
    _customer = *found;
    Q_EMIT changed();
}

void QuotationSaveState::clearCustomer() {
    _customer.reset();
    Q_EMIT changed();
}

void QuotationSaveState::setNotes(const QString& text) {
    _notes = text;
    Q_EMIT changed();
}

QString QuotationSaveState::totalText() const { return QString::number(_total, 'f', 2); }

// Tax, discount and total are the values given to the constructor and are not recalculated from
// the lines. Customer fields stay unset without a customer.
PricePreview QuotationSaveState::build() const {
    PricePreview p;
    if (_customer) {
        p.customer = _customer->id;
        p.customerName = _customer->name;
        p.customerTaxNo = _customer->taxNo;
    }
    if (_app.isInitialized() && _app.databaseService().user) {
        p.user = _app.databaseService().user->id.value_or(QString());
        p.userName = _app.databaseService().user->name;
    }
    p.tax = _tax;
    p.discount = _discount;
    p.total = _total;
    // Trimmed only here, so the field keeps the spaces while the user types; notes made of blanks
    // alone are left unset.
    const QString notes = _notes.trimmed();
    if (!notes.isEmpty()) p.notes = notes;
    // Taken at each build, so a retry after a failed save carries the time of the retry.
    p.createdAt = DateTime::now();
    for (const SellItem& line : _lines) p.items.push_back(PricePreviewHelper::lineFromCart(line));
    return p;
}

// True means stored, even if the document could not be made. When storing fails, _stored stays
// empty and a later press can try again.
bool QuotationSaveState::save() {
    if (_stored) return true;  // already stored: a second press answers the same quotation
    // changed() runs its directly connected handlers before it returns, so a handler could call
    // save() again; the flag turns such a call away.
    if (_saving || !_app.isInitialized()) return false;
    _saving = true;
    _message.clear();
    Q_EMIT changed();
    try {
        _stored = _app.databaseService().pricePreviewHelper->createPreview(build());
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("quotationSave"), QString::fromUtf8(e.what()));
    }
    if (!_stored) {
        _message = logicText("errorSaving", QStringLiteral("Error saving data"));
    } else {
        // Renders the record that came back from storing, not a fresh build(), because only the
        // stored one has its number. An empty path marks a failure and leads to the message that
        // names the quotation.
        _documentPath = render(*_stored);
        if (_documentPath.isEmpty())
            _message = logicText("quotationNotRendered", QStringLiteral("Quotation %1 was saved, but its document could not be made")
                                                             .arg(_stored->previewNo),
                                 {_stored->previewNo});
    }
    // Lowered before the signal and the message bar, so that what reacts to them already sees the
    // saving as finished.
    _saving = false;
    Q_EMIT changed();
    if (!_message.isEmpty())
        if (MessageBarModel* bar = rootMessageBar()) bar->show(_message, QStringLiteral("error"));
    return _stored.has_value();
}

// Catches its own errors, so a document that fails cannot make a stored quotation look unsaved.
QString QuotationSaveState::render(const PricePreview& preview) {
    try {
        DatabaseService& db = _app.databaseService();
        // Thrown inside the try, so a missing device ends in the same log entry and empty path as
        // a failed document.
        if (!db.device) throw std::runtime_error("Device not initialized");
        const std::optional<PosPrinter> printer = _app.primaryPrinter();
        // Only a primary printer of type "A4" gets the A4 layout; no printer or another type gets
        // the Invoice80 one.
        if (printer && printer->type == QLatin1String("A4"))
            return InvoiceA4::createPricePreview(*db.device, _app.font(), _app.logo(), preview);
        return Invoice80::createPricePreview(_app.currency(), *db.device, _app.font(), _app.logo(), preview);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("quotationSave.render"), QString::fromUtf8(e.what()));
        return {};
    }
}

void QuotationSaveState::print() {
    // The path is empty before a save and after a failed rendering, and then there is nothing to
    // print.
    if (_documentPath.isEmpty()) return;
    QCoro::connect(_app.printFile(_documentPath), this, [](bool) {});
}

// ---- list

QuotationListState::QuotationListState(AppProvider& app, QObject* parent) : PagedListState(app, parent) {}

// At least one page is shown as the count, so an empty list does not read "/ 0".
QString QuotationListState::pagerText() const { return QStringLiteral("%1 / %2").arg(_page).arg(std::max(1, pageCount())); }

void QuotationListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    readPage(QStringLiteral("quotationList"), [&] {
        // The same pattern goes to the count and to the page query; if they differed, the pager
        // would not fit the rows.
        const std::string pattern = _search.isEmpty() ? std::string() : containsPattern(_search);
        // Counted before the page is read, since the check below needs the new total. If offset()
        // is 20 and a deletion leaves 20 quotations, the page has no rows left.
        _total = db->pricePreviewHelper->countPreviews(pattern);
        // A page emptied by a deletion steps back to the last page that has quotations.
        if (_page > 1 && offset() >= _total) _page = std::max(1, pageCount());
        const auto previews = db->pricePreviewHelper->findPreviewPage(pattern, kPageSize, offset());
        // Cleared only after the query has returned, so a query that throws leaves the previous
        // rows in place.
        _rows.clear();
        for (const PricePreview& p : previews) {
            // Each part is padded with zeros to a fixed width: hour 9 and minute 5 read "09:05".
            const DateTime& t = p.createdAt;
            _rows.append(QVariantMap{
                {QStringLiteral("id"), p.id.value_or(QString())},
                {QStringLiteral("previewNo"), p.previewNo},
                {QStringLiteral("customerName"), p.customerName.value_or(QString())},
                {QStringLiteral("createdText"), QStringLiteral("%1-%2-%3 %4:%5")
                                                    .arg(t.year(), 4, 10, QLatin1Char('0'))
                                                    .arg(t.month(), 2, 10, QLatin1Char('0'))
                                                    .arg(t.day(), 2, 10, QLatin1Char('0'))
                                                    .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                                    .arg(t.minute(), 2, 10, QLatin1Char('0'))},
                {QStringLiteral("totalText"), formatCurrency(p.total)}});
        }
    });
}

bool QuotationListState::pick(const QString& previewId) {
    DatabaseService* db = database();
    if (!db) return false;
    try {
        _picked = db->pricePreviewHelper->findPreview(previewId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("quotationList"), QString::fromUtf8(e.what()));
        // Drops an earlier pick, so picked() does not hand out another quotation after a failed
        // read.
        _picked.reset();
    }
    return _picked.has_value();
}

bool QuotationListState::deletePreview(const QString& previewId) {
    DatabaseService* db = database();
    if (!db || previewId.isEmpty()) return false;
    const bool deleted = db->pricePreviewHelper->deletePreview(previewId);
    // Read again even when nothing was deleted, so a row whose quotation is already gone
    // disappears from the list.
    loadData();
    if (deleted)
        if (MessageBarModel* bar = rootMessageBar())
            bar->show(logicText("previewDeleted", QStringLiteral("Preview deleted successfully")), QStringLiteral("success"));
    return deleted;
}

// For number "7" the fallback text reads "Delete Preview 7?".
QString QuotationListState::deleteQuestion(const QString& previewNo) const {
    return logicText("deletePreview", QStringLiteral("Delete Preview")) + QLatin1Char(' ') + previewNo + QLatin1Char('?');
}

}  // namespace korvi
