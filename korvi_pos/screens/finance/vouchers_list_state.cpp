#include "korvi_pos/screens/finance/vouchers_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QFutureWatcher>

#include <algorithm>

namespace korvi {

namespace {

struct TypeText {
    const char* type;
    const char* key;
    const char* english;
};
constexpr TypeText kTypeTexts[] = {
    {"sale", "jeSale", "Sale"},
    {"sale_return", "returnType", "Return"},
    {"purchase", "jePurchase", "Purchase"},
    {"purchase_return", "purchaseReturn", "Purchase Return"},
    {"cash_in", "jeCashIn", "Cash in"},
    {"cash_out", "jeCashOut", "Cash out"},
    {"cash_transfer", "jeCashTransfer", "Cash transfer"},
    {"customer_payment", "jeCustomerPayment", "Customer payment"},
    {"supplier_payment", "jeSupplierPayment", "Supplier payment"},
    {"expense", "jeExpense", "Expense"},
    {"credit_note", "creditNote", "Credit Note"},
    {"debit_note", "debitNote", "Debit Note"},
    {"manual", "jeManual", "Manual entry"},
    {"incoming", "catchReceipt", "Receipt"},
    {"outgoing", "receipt", "Bill of exchange"},
    {"transfer", "bondTransfer", "Transfer"},
    {"sale_cash", "saleCash", "Sale Cash"},
    {"sale_epayment", "saleEpayment", "Sale Depoist"},
    {"sale_delayed", "saleDelayed", "Sale Delayed"},
    {"sale_dual_cash", "saleDualCash", "Sale Dual Cash"},
    {"sale_dual_epayment", "saleDualEpayment", "Sale Dual Deposit"},
    {"return", "returnType", "Return"},
    {"purchase_cash", "purchaseCash", "Purchase Cash"},
    {"purchase_epayment", "purchaseEpayment", "Purchase Depoist"},
    {"purchase_delayed", "purchaseDelayed", "Purchase Delayed"},
    {"purchase_dual_cash", "purchaseDualCash", "Purchase Dual Cash"},
    {"purchase_dual_epayment", "purchaseDualEpayment", "Purchase Dual Depoist"},
};

constexpr const char* kTypeOptions[] = {"all",      "cash_in", "cash_out", "cash_transfer", "customer_payment",
                                        "supplier_payment", "expense", "sale", "purchase", "manual"};

// One side's text: the first line's account with an amount on that side, " (+n)" for the others.
QString sideText(const JournalEntry& entry, bool credit) {
    const JournalEntryLine* first = nullptr;
    int count = 0;
    for (const JournalEntryLine& line : entry.lines) {
        if ((credit ? line.credit : line.debit) > 0) {
            if (!first) first = &line;
            ++count;
        }
    }
    if (!first) return QStringLiteral("\u2014");
    return count >= 2 ? first->accountName + QStringLiteral(" (+%1)").arg(count - 1) : first->accountName;
}

QString dayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

QString entryDateText(const DateTime& value) {
    const DateTime t = value.toLocal();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::asprintf("%04d-%02d-%02d   %02d:%02d %s", t.year(), t.month(), t.day(), hour12, t.minute(),
                             t.hour() < 12 ? "AM" : "PM");
}

std::string containsPattern(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return (QLatin1Char('%') + escaped + QLatin1Char('%')).toStdString();
}

VouchersListState::VouchersListState(QObject* parent) : QObject(parent) {}

VouchersListState::VouchersListState(AppProvider* provider, QObject* parent) : QObject(parent) {
    setProviderObject(provider);
}

QObject* VouchersListState::providerObject() const { return _provider.data(); }

void VouchersListState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

DatabaseService* VouchersListState::database() const { return databaseOf(_provider); }

void VouchersListState::restart() {
    _page = 1;
    Q_EMIT changed();
    load();
}

void VouchersListState::setSearchText(const QString& text) {
    if (text == _search) return;
    _search = text;
    restart();
}

void VouchersListState::setTypeFilter(const QString& type) {
    _type = type.isEmpty() ? QStringLiteral("all") : type;
    restart();
}

QVariantList VouchersListState::typeOptions() {
    QVariantList out;
    for (const char* option : kTypeOptions)
        out.push_back(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(option)},
                                  {QStringLiteral("label"), typeLabel(QString::fromLatin1(option))}});
    return out;
}

void VouchersListState::setOrder(int order) {
    _order = order == 1 ? 1 : 0;
    restart();
}

void VouchersListState::setRange(const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid()) return;
    _first = std::min(first, last);
    _last = std::max(first, last);
    restart();
}

void VouchersListState::clearRange() {
    _first = _last = QDate();
    restart();
}

bool VouchersListState::setRangeText(const QString& first, const QString& last) {
    const QDate a = QDate::fromString(first.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(last.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QDate today = QDate::currentDate();
    for (const QDate& d : {a, b})
        if (!d.isValid() || d < earliestPickable() || d > today) return false;
    setRange(a, b);
    return true;
}

QString VouchersListState::firstDayText() const { return dayText(hasRange() ? _first : QDate::currentDate()); }
QString VouchersListState::lastDayText() const { return dayText(hasRange() ? _last : QDate::currentDate()); }

QString VouchersListState::rangeLabel() const {
    if (!hasRange()) return logicText("dateRange", QStringLiteral("Date Range"));
    return QStringLiteral("%1/%2 - %3/%4").arg(_first.day()).arg(_first.month()).arg(_last.day()).arg(_last.month());
}

QDate VouchersListState::earliestPickable() { return QDate::currentDate().addDays(-2190); }

void VouchersListState::choosePage(int page) {
    if (page < 1) return;
    _page = page;
    Q_EMIT changed();
    load();
}

VouchersListState::Query VouchersListState::query() const {
    QStringList conditions;
    Json args = Json::array();
    if (!_search.isEmpty()) {
        conditions << QStringLiteral(
            "(serialNo LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\' OR type LIKE ? ESCAPE '\\' OR note LIKE ? ESCAPE '\\')");
        const std::string pattern = containsPattern(_search);
        for (int i = 0; i < 4; ++i) args.push_back(pattern);
    }
    if (_type != QLatin1String("all")) {
        conditions << QStringLiteral("type = ?");
        args.push_back(_type.toStdString());
    }
    if (hasRange()) {
        // The whole last day: below the next day's start (stored dates are ISO texts).
        conditions << QStringLiteral("date >= ? AND date < ?");
        args.push_back(dayText(_first).toStdString());
        args.push_back(dayText(_last.addDays(1)).toStdString());
    }
    Query q;
    if (!conditions.isEmpty()) q.filter[conditions.join(QStringLiteral(" AND ")).toStdString()] = args;
    q.orderBy = _order == 1 ? kOldestFirst : kNewestFirst;
    q.offset = (_page - 1) * kPageSize;
    return q;
}

VouchersListState::Page VouchersListState::runQuery(SqliteDatabase& db, DatabaseService& service, const Query& query) {
    // The helper only reads here, over whichever connection it is given.
    JournalEntryHelper journal(db, service);
    Page page;
    page.total = journal.countJournalEntries(query.filter);
    // A page in the far half is read from the other end of the index and turned round: an
    // OFFSET walks every row it skips, so the last of a million pages would walk them all.
    const QString flipped = query.orderBy == kNewestFirst ? kOldestFirst : query.orderBy == kOldestFirst ? kNewestFirst : QString();
    if (!flipped.isEmpty() && query.offset > page.total / 2 && query.offset < page.total) {
        const qint64 limit = std::min<qint64>(kPageSize, page.total - query.offset);
        const qint64 offset = page.total - query.offset - limit;
        page.entries = journal.findJournalEntries(query.filter, flipped, int(limit), int(offset));
        std::reverse(page.entries.begin(), page.entries.end());
    } else {
        page.entries = journal.findJournalEntries(query.filter, query.orderBy, kPageSize, query.offset);
    }
    journal.attachLines(page.entries);
    return page;
}

void VouchersListState::load() {
    DatabaseService* service = database();
    if (!service) return;
    const quint64 generation = ++_generation;
    _loading = true;
    _error.clear();
    Q_EMIT changed();
    const Query q = query();
    auto* watcher = new QFutureWatcher<Page>(this);
    connect(watcher, &QFutureWatcher<Page>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        try {
            applied(generation, watcher->result());
        } catch (const std::exception& e) {
            failed(generation, QString::fromUtf8(e.what()));
        } catch (...) {
            failed(generation, QStringLiteral("unknown error"));
        }
    });
    watcher->setFuture(runOnOwnConnection<Page>(service->database().path(), [service, q](SqliteDatabase& db) {
        return runQuery(db, *service, q);
    }));
}

void VouchersListState::applied(quint64 generation, const Page& page) {
    if (generation != _generation) return;  // a newer load is on its way
    _entries = page.entries;
    _total = page.total;
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();
}

void VouchersListState::failed(quint64 generation, const QString& error) {
    if (generation != _generation) return;
    appLogError(QStringLiteral("vouchersList.load"), error);
    _entries.clear();
    _total = 0;
    _loading = false;
    _error = logicText("errorLoading", QStringLiteral("Error loading data"));
    Q_EMIT changed();
    Q_EMIT loaded();
}

QVariantList VouchersListState::rows() const {
    QVariantList out;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const JournalEntry& e = _entries[i];
        out.push_back(QVariantMap{{QStringLiteral("index"), int(i)},
                                  {QStringLiteral("serialNo"), e.serialNo},
                                  {QStringLiteral("typeLabel"), bondType(e.type)},
                                  {QStringLiteral("typeColor"), typeColor(e.type)},
                                  {QStringLiteral("from"), fromName(e)},
                                  {QStringLiteral("to"), toName(e)},
                                  {QStringLiteral("userName"), e.userName},
                                  {QStringLiteral("date"), entryDateText(e.date)},
                                  {QStringLiteral("amount"), formatCurrency(e.totalDebit())}});
    }
    return out;
}

std::optional<JournalEntry> VouchersListState::entryAt(int row) const {
    if (row < 0 || row >= int(_entries.size())) return std::nullopt;
    return _entries[std::size_t(row)];
}

QString VouchersListState::bondType(const QString& type) {
    for (const TypeText& t : kTypeTexts)
        if (type == QLatin1String(t.type)) return logicText(t.key, QString::fromLatin1(t.english));
    return type;
}

QString VouchersListState::typeLabel(const QString& option) {
    if (option == QLatin1String("all")) return logicText("allTypes", QStringLiteral("All Types"));
    return bondType(option);
}

QString VouchersListState::typeColor(const QString& type) {
    if (type == QLatin1String("incoming")) return QStringLiteral("#2E7D32");
    if (type == QLatin1String("outgoing")) return QStringLiteral("#C62828");
    if (type == QLatin1String("transfer")) return QStringLiteral("#1565C0");
    return QStringLiteral("#5C6880");
}

QString VouchersListState::fromName(const JournalEntry& entry) { return sideText(entry, true); }
QString VouchersListState::toName(const JournalEntry& entry) { return sideText(entry, false); }

}  // namespace korvi
