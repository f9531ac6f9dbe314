/*
 * Holds the form behind the voucher screen and posts it as a journal entry. A voucher is either
 * two-sided, with one amount moved from one account to another, or compound, with free debit and
 * credit lines; _kind decides which half of the state is used. Picks are copied from the account
 * cache, checked by the canSave methods, previewed by previewRows() and turned into lines by
 * buildEntry(). The preview and the entry must keep the same sides: the receiving account is
 * debited and the giving one credited. save() stores the entry, clears the form and then prints if
 * asked.
 */
#include "korvi_pos/screens/finance/voucher_entry_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/number_helpers.h"

#include <cmath>

namespace korvi {

VoucherEntryState::VoucherEntryState(QObject* parent) : QObject(parent) { ensureMinLines(); }

VoucherEntryState::VoucherEntryState(AppProvider* provider, QObject* parent) : VoucherEntryState(parent) {
    setProviderObject(provider);
}

QObject* VoucherEntryState::providerObject() const { return _provider.data(); }

void VoucherEntryState::setProviderObject(QObject* provider) {
    auto* app = qobject_cast<AppProvider*>(provider);
    if (app == _provider) return;
    if (_provider) disconnect(_provider, nullptr, this, nullptr);
    _provider = app;
    if (_provider) connect(_provider, &AppProvider::changed, this, &VoucherEntryState::refreshAccounts);
    refreshAccounts();
    Q_EMIT changed();
}

DatabaseService* VoucherEntryState::database() const { return databaseOf(_provider); }

// Null without a database or for an id the cache does not find. Callers read the account at once
// or copy it, and none keeps the pointer.
const Account* VoucherEntryState::cached(const QString& id) const {
    DatabaseService* db = database();
    return db ? db->accounts.findById(id) : nullptr;
}

// The pickers' lists follow the cache: rebuilt when it changed, not on every notification.
void VoucherEntryState::refreshAccounts() {
    DatabaseService* db = database();
    if (!db) return;
    if (_listsRevision == db->accounts.revision()) return;
    _listsRevision = db->accounts.revision();
    // Must come before the loop below: postingAccounts() gives positions in the account list, so
    // the chart has to be built from the same list that is indexed.
    _chart.refresh(db->accounts);
    _fromMaps.clear();
    _toMaps.clear();
    _lineMaps.clear();
    const auto& list = db->accounts.list();
    for (std::size_t i : _chart.postingAccounts()) {
        const QVariantMap map = accountPickerMap(list[i]);
        _lineMaps.push_back(map);
        if (accepts(true, list[i])) _fromMaps.push_back(map);
        if (accepts(false, list[i])) _toMaps.push_back(map);
    }
    Q_EMIT accountsChanged();
    Q_EMIT changed();
}

QVariantList VoucherEntryState::kindMaps() const {
    QVariantList out;
    for (const VoucherKindDef& def : voucherKinds())
        out.push_back(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(def.key)},
                                  {QStringLiteral("label"), voucherKindLabel(def.kind)},
                                  {QStringLiteral("accent"), QString::fromLatin1(def.accent)},
                                  {QStringLiteral("icon"), QString::fromUtf8(def.icon)}});
    return out;
}

// Decides whether an account may stand on one side of the current kind. A compound voucher takes
// any account; otherwise the sub-type must be listed for that side, or the side must take equity
// and the account be a non-primary one under "3". Both the pickers' lists and the check in
// selectKind() go through here, so they cannot disagree.
bool VoucherEntryState::accepts(bool fromSide, const Account& account) const {
    const VoucherKindDef& def = voucherKind(_kind);
    const QSet<QString>& subTypes = fromSide ? def.fromSubTypes : def.toSubTypes;
    if (_kind == VoucherKind::compound) return true;
    if (subTypes.contains(account.subType)) return true;
    const bool takesEquity = fromSide ? def.fromTakesEquity : def.toTakesEquity;
    return takesEquity && !account.isPrimary && _chart.isUnder(account.accountNo, QStringLiteral("3"));
}

std::vector<Account> VoucherEntryState::offeredAccounts() const {
    std::vector<Account> out;
    if (DatabaseService* db = database())
        for (std::size_t i : _chart.postingAccounts()) out.push_back(db->accounts.list()[i]);
    return out;
}

std::vector<Account> VoucherEntryState::sideAccounts(bool fromSide) const {
    std::vector<Account> out;
    // offeredAccounts() returns a fresh copy that lives as long as the loop, so its accounts can
    // be moved out without touching the cache.
    for (Account& a : offeredAccounts())
        if (accepts(fromSide, a)) out.push_back(std::move(a));
    return out;
}

QVariantList VoucherEntryState::fromAccountMaps() const { return _fromMaps; }
QVariantList VoucherEntryState::toAccountMaps() const { return _toMaps; }
QVariantList VoucherEntryState::lineAccountMaps() const { return _lineMaps; }

// Switching kind keeps as much of the form as still fits: a side's account is dropped when the new
// kind does not accept it, while the amount, the note and the compound lines stay.
void VoucherEntryState::selectKind(VoucherKind kind) {
    _kind = kind;
    _error.clear();
    if (kind == VoucherKind::compound) {
        ensureMinLines();
    } else {
        if (_from && !accepts(true, *_from)) _from.reset();
        if (_to && !accepts(false, *_to)) _to.reset();
    }
    // The sides' lists depend on the kind.
    _listsRevision = ~quint64(0);
    // The revision was just overwritten so that it no longer matches the cache, which forces a
    // rebuild; otherwise the lists would keep the accounts of the previous kind. _kind has to be
    // set by now, because accepts() reads it.
    refreshAccounts();
    Q_EMIT changed();
}

void VoucherEntryState::selectKindIndex(int index) {
    // The index is cast straight to the enum, so voucherKinds() must list the kinds in the enum's
    // order.
    if (index >= 0 && index < int(voucherKinds().size())) selectKind(VoucherKind(index));
}

// Returns a copy, so a choice survives later changes to the cache. An empty or unknown id gives no
// account, which is how a choice is cleared.
std::optional<Account> VoucherEntryState::pick(const QString& id) const {
    if (id.isEmpty()) return std::nullopt;
    const Account* account = cached(id);
    return account ? std::optional<Account>(*account) : std::nullopt;
}

void VoucherEntryState::chooseFrom(const QString& accountId) {
    _from = pick(accountId);
    Q_EMIT changed();
}

void VoucherEntryState::chooseTo(const QString& accountId) {
    _to = pick(accountId);
    Q_EMIT changed();
}

QVariantMap VoucherEntryState::fromAccountMap() const { return _from ? accountPickerMap(*_from) : QVariantMap(); }
QVariantMap VoucherEntryState::toAccountMap() const { return _to ? accountPickerMap(*_to) : QVariantMap(); }

// Commas are removed before the decimals are counted: "1,234.56" passes, while "12.345" sets the
// error and leaves the amount alone.
void VoucherEntryState::typeAmount(const QString& text) {
    // An amount takes two decimals: a third is refused and said, the amount staying as it was.
    if (hasTooManyDecimals(QString(text).remove(QLatin1Char(',')), 2)) {
        _error = logicText("enterValidAmount", QStringLiteral("Enter a valid amount"));
        Q_EMIT changed();
        return;
    }
    const QString formatted = formatMoneyInput(text);
    // The same text is still let through while an error stands, so that retyping the old amount
    // clears the message.
    if (formatted == _amount && _error.isEmpty()) return;
    _amount = formatted;
    _error.clear();
    Q_EMIT changed();
}

void VoucherEntryState::setNote(const QString& note) {
    if (note == _note) return;
    _note = note;
    Q_EMIT changed();
}

// Ids are optional, and two missing ones compare equal, so two accounts without an id count as the
// same account.
bool VoucherEntryState::sameAccount() const { return _from && _to && _from->id == _to->id; }

bool VoucherEntryState::amountExceedsBalance() const {
    if (!_from) return false;
    // The picked copy may be older than the books, so the balance is taken from the cache when the
    // account is still there.
    const Account* current = _from->id ? cached(*_from->id) : nullptr;
    const Account& from = current ? *current : *_from;
    const double amount = amountValue();
    // A debtor account is compared with its signed balance: 60 against 50 exceeds it, and so does
    // any positive amount against -20. For other types the sign is ignored, so 250 against -300
    // does not exceed it.
    return from.type == QLatin1String("debtor") ? amount > from.balance : amount > std::abs(from.balance);
}

// Advice to the user and no more: canSaveTwoLine() does not look at the balance, so the voucher
// can still be saved.
bool VoucherEntryState::showBalanceWarning() const {
    return !sameAccount() && _from && amountValue() > 0 && amountExceedsBalance();
}

bool VoucherEntryState::canSaveTwoLine() const { return _from && _to && !sameAccount() && amountValue() > 0; }

// Two lines are the least that can hold a debit and its credit. The constructor and resetForm()
// rely on this, and removeLine() refuses to go below it.
void VoucherEntryState::ensureMinLines() {
    while (_lines.size() < 2) _lines.push_back({});
}

QVariantList VoucherEntryState::lineMaps() const {
    QVariantList out;
    for (const Line& line : _lines)
        out.push_back(QVariantMap{{QStringLiteral("account"), line.account ? accountPickerMap(*line.account) : QVariantMap()},
                                  {QStringLiteral("debit"), line.debit},
                                  {QStringLiteral("credit"), line.credit}});
    return out;
}

void VoucherEntryState::chooseLineAccount(int line, const QString& accountId) {
    if (line < 0 || line >= int(_lines.size())) return;
    _lines[std::size_t(line)].account = pick(accountId);
    Q_EMIT changed();
}

void VoucherEntryState::typeLineDebit(int line, const QString& text) {
    if (line < 0 || line >= int(_lines.size())) return;
    Line& l = _lines[std::size_t(line)];
    l.debit = formatMoneyInput(text);
    // A line carries one side, so a debit above zero empties the credit. Clearing the debit or
    // typing 0 leaves the credit as it was, and typeLineCredit() mirrors this.
    if (readAmount(l.debit) > 0) l.credit.clear();
    Q_EMIT changed();
}

void VoucherEntryState::typeLineCredit(int line, const QString& text) {
    if (line < 0 || line >= int(_lines.size())) return;
    Line& l = _lines[std::size_t(line)];
    l.credit = formatMoneyInput(text);
    if (readAmount(l.credit) > 0) l.debit.clear();
    Q_EMIT changed();
}

void VoucherEntryState::addLine() {
    _lines.push_back({});
    Q_EMIT changed();
}

void VoucherEntryState::removeLine(int line) {
    if (_lines.size() <= 2 || line < 0 || line >= int(_lines.size())) return;
    _lines.erase(_lines.begin() + line);
    Q_EMIT changed();
}

double VoucherEntryState::totalDebit() const {
    double total = 0;
    for (const Line& l : _lines) total += readAmount(l.debit);
    return total;
}

double VoucherEntryState::totalCredit() const {
    double total = 0;
    for (const Line& l : _lines) total += readAmount(l.credit);
    return total;
}

// Below one cent, with room for the binary crumbs of summed amounts (100.00 − 99.99 is a cent).
bool VoucherEntryState::compoundBalanced() const {
    // An empty voucher has no difference either, so a debit total above zero is required as well.
    return std::abs(delta()) < 0.01 - 1e-9 && totalDebit() > 0;
}

bool VoucherEntryState::canSaveCompound() const {
    if (!compoundBalanced()) return false;
    for (const Line& l : _lines) {
        if (!l.account) return false;
        // Equal answers mean that both sides are filled or neither is; 50 and 0 passes, 0 and 0
        // does not. Together with the account check, a spare blank line blocks saving until it is
        // filled or removed.
        if ((readAmount(l.debit) > 0) == (readAmount(l.credit) > 0)) return false;
    }
    return true;
}

QString VoucherEntryState::totalDebitText() const { return formatCurrency(totalDebit()); }
QString VoucherEntryState::totalCreditText() const { return formatCurrency(totalCredit()); }

QString VoucherEntryState::differenceText() const {
    if (compoundBalanced()) return logicText("balancedShort", QStringLiteral("Balanced"));
    const QString diff = formatCurrency(delta());
    return logicText("differenceShort", QStringLiteral("Diff ") + diff, {diff});
}

// Gives text such as "#17 · 2025-03-04 09:05", in local time. buildEntry() asks for the number
// again when saving and does not reuse the one shown here.
QString VoucherEntryState::previewTag() const {
    DatabaseService* db = database();
    QString next;
    try {
        if (db) next = db->getCurrentJournalEntryNo();
    } catch (const std::exception&) {
        // No device or an unreadable counter: the tag shows no number; saving reports the cause.
    }
    const DateTime t = _clock().toLocal();
    return QStringLiteral("#") + next + QStringLiteral(" \u00B7 ") +
           QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year(), t.month(), t.day(), t.hour(), t.minute());
}

// An empty hint is also the signal for previewRows() to build its rows. One chosen account is
// enough for that, and in a two-sided voucher so is an amount above zero.
QString VoucherEntryState::previewHint() const {
    if (isCompound()) {
        for (const Line& l : _lines)
            if (l.account) return {};
        return logicText("noLinesEntered", QStringLiteral("No lines entered yet"));
    }
    if (!_from && !_to && amountValue() <= 0)
        return logicText("chooseAccountsAndEnterAmount", QStringLiteral("Choose accounts and enter the amount to preview the entry"));
    return {};
}

// Half-filled vouchers are previewed too: a side or line without an account is left out, so the
// rows need not balance yet.
QVariantList VoucherEntryState::previewRows() const {
    QVariantList rows;
    const auto row = [&rows](const Account& a, double debit, double credit) {
        rows.push_back(QVariantMap{{QStringLiteral("accountNo"), a.accountNo},
                                   {QStringLiteral("accountName"), shownAccountName(a)},
                                   {QStringLiteral("credit"), previewAmount(credit)},
                                   {QStringLiteral("debit"), previewAmount(debit)}});
    };
    if (!previewHint().isEmpty()) return rows;
    if (isCompound()) {
        for (const Line& l : _lines)
            if (l.account) row(*l.account, readAmount(l.debit), readAmount(l.credit));
    } else {
        if (_to) row(*_to, amountValue(), 0);
        if (_from) row(*_from, 0, amountValue());
    }
    return rows;
}

// A receipt from an account under "3" is stored with the deposit's entry type, and a payment to
// one with the withdrawal's. _kind itself is not changed, so the printed label still names the
// kind the user chose.
QString VoucherEntryState::storedType() const {
    const QString equity = QStringLiteral("3");
    if (_kind == VoucherKind::receipt && _from && _chart.isUnder(_from->accountNo, equity))
        return QString::fromLatin1(voucherKind(VoucherKind::deposit).entryType);
    if (_kind == VoucherKind::payment && _to && _chart.isUnder(_to->accountNo, equity))
        return QString::fromLatin1(voucherKind(VoucherKind::withdrawal).entryType);
    return QString::fromLatin1(voucherKind(_kind).entryType);
}

// Call it after canSave() has passed and the database is known to exist, as save() does: the
// two-sided branch reads _from and _to without checking them. Reading the number may throw, which
// save() catches.
JournalEntry VoucherEntryState::buildEntry(const User& user) const {
    JournalEntry entry;
    entry.serialNo = database()->getCurrentJournalEntryNo();
    entry.date = entry.createdAt = _clock();
    entry.type = storedType();
    entry.sourceType = QStringLiteral("Manual");
    // The id is known before the entry is written, so the entry names itself as its source
    // and is written (and queued for the cloud) once.
    entry.id = BsonId::generate();
    entry.sourceId = entry.id;
    entry.user = user.id.value_or(QString());
    entry.userName = user.name;
    if (!_note.isEmpty()) entry.note = _note;
    const auto line = [](const Account& a, double debit, double credit) {
        JournalEntryLine l;
        l.accountId = a.id.value_or(QString());
        l.accountNo = a.accountNo;
        // The entry keeps the account's own name, whereas the preview shows the one from
        // shownAccountName().
        l.accountName = a.name;
        l.debit = debit;
        l.credit = credit;
        return l;
    };
    if (isCompound()) {
        for (const Line& l : _lines)
            if (l.account) entry.lines.push_back(line(*l.account, readAmount(l.debit), readAmount(l.credit)));
    } else {
        entry.lines.push_back(line(*_to, amountValue(), 0));
        entry.lines.push_back(line(*_from, 0, amountValue()));
    }
    return entry;
}

// Returns the stored entry, or nothing when the form is not ready, nobody is logged in, or the
// ledger refuses. Failures leave their reason in _error and the form as typed, so the user can
// correct it and try again.
QCoro::Task<std::optional<JournalEntry>> VoucherEntryState::save(bool print) {
    if (_saving || !canSave()) co_return std::nullopt;
    // Set before anything else and held until printing ends, so a second press meanwhile is turned
    // away and cannot post the voucher twice.
    _saving = true;
    _error.clear();
    Q_EMIT changed();
    std::optional<JournalEntry> stored;
    try {
        DatabaseService* db = database();
        if (!db || !db->user) {
            _error = logicText("noLoggedInUser", QStringLiteral("No logged-in user"));
        } else {
            const JournalEntry entry = buildEntry(*db->user);
            QString refusal;
            stored = db->journalEntryHelper->createJournalEntry(entry, &refusal);
            if (!stored) {
                // The ledger's own reason (a closed period, an unbalanced entry) says what to mend.
                _error = !refusal.isEmpty()
                             ? refusal
                             : logicText("bondSaveFailed", QStringLiteral("Failed to save entry \u2014 check the lines and balance"));
            } else {
                const VoucherKind kind = _kind;
                const QString number = stored->serialNo;
                // The form is emptied as soon as the entry is stored, without waiting for the
                // printer. What the rest of the method needs is held in locals.
                resetForm();
                refreshAccounts();  // the pickers show the balances the entry moved
                if (print) {
                    // The screen may be left while the voucher prints: nothing of it is touched then.
                    QPointer<VoucherEntryState> self = this;
                    // The provider may also go away while the voucher is rendered, so it is tested
                    // again before the printer is used.
                    QPointer<AppProvider> provider = _provider;
                    const QString label = voucherKindLabel(kind);
                    const JournalEntry printed = *stored;
                    QCoro::Task<QString> rendering = provider->renderJournalEntry(printed, false, label);
                    const QString path = co_await std::move(rendering);
                    // A failing print_relay is shown by the provider's alert; the entry stays.
                    if (provider && !path.isEmpty() && provider->primaryPrinter()) {
                        QCoro::Task<bool> printing = provider->printFile(path);
                        const bool printedOk = co_await std::move(printing);
                        (void)printedOk;
                    }
                    // Leaving here skips both the saved() signal and the reset of _saving, which
                    // belong to an object that no longer exists.
                    if (!self) co_return stored;
                }
                Q_EMIT saved(logicText("bondSavedWithNo", QStringLiteral("Bond #%1 saved").arg(number), {number}));
            }
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("voucherEntry.save"), QString::fromUtf8(e.what()));
        _error = QString::fromUtf8(e.what());
    }
    _saving = false;
    Q_EMIT changed();
    co_return stored;
}

// The task can be dropped because a QCoro task starts at once and runs on without its handle. The
// view learns the outcome from the signals and the error text.
void VoucherEntryState::saveFromView(bool print) { (void)save(print); }

// The kind is kept, so the next voucher starts as the same sort.
void VoucherEntryState::resetForm() {
    _from.reset();
    _to.reset();
    _amount = QStringLiteral("0.00");
    _note.clear();
    _lines.clear();
    ensureMinLines();
    Q_EMIT changed();
}

}  // namespace korvi
