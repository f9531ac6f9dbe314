/*
 * Ranks and filters accounts for a picker field and keeps track of what the user types, highlights
 * and chooses. Focus, typing and new accounts for an open list lead to search(), which stores
 * indexes into _accounts instead of copies. The user's choices leave through tell(), which reports
 * them, while the caller's value enters through setValue(), which does not emit changed(), so
 * passing a choice back starts no loop. The map functions carry the same data to and from QML.
 */
#include "korvi_shared/views/account_picker_state.h"

#include "korvi_shared/ledger/account_names.h"

#include <algorithm>

namespace korvi {

namespace {
bool subTypePasses(const Account& a, const QSet<QString>& allowed) { return allowed.isEmpty() || allowed.contains(a.subType); }

QVariantMap toMap(const Account& a) {
    return {{QStringLiteral("id"), a.id.value_or(QString())},
            {QStringLiteral("accountNo"), a.accountNo},
            {QStringLiteral("name"), shownAccountName(a)},
            {QStringLiteral("subType"), a.subType},
            {QStringLiteral("balance"), a.balance},
            {QStringLiteral("shown"), accountShownForm(a)}};
}

// An empty or missing id becomes no id, the reverse of toMap, which writes a missing id as empty
// text. Absent keys read as empty text or 0, and the derived "shown" entry is not read back.
Account fromMap(const QVariantMap& m) {
    Account a;
    const QString id = m.value(QStringLiteral("id")).toString();
    if (!id.isEmpty()) a.id = id;
    a.accountNo = m.value(QStringLiteral("accountNo")).toString();
    a.name = m.value(QStringLiteral("name")).toString();
    a.subType = m.value(QStringLiteral("subType")).toString();
    a.balance = m.value(QStringLiteral("balance")).toDouble();
    return a;
}
}  // namespace

QList<int> searchAccounts(const QList<Account>& accounts, const QString& text, const QSet<QString>& allowedSubTypes,
                          int maxResults) {
    const QString q = text.trimmed().toLower();
    QList<int> prefix;
    QList<int> byName;
    for (int i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        if (!subTypePasses(a, allowedSubTypes)) continue;
        // An empty query takes this branch for every allowed account, so the list begins with the
        // first ones in the caller's order.
        if (q.isEmpty() || a.accountNo.startsWith(q)) {
            prefix << i;
            if (prefix.size() >= maxResults) break;  // prefix matches alone fill the list
        } else if (byName.size() < maxResults &&
                   (a.name.contains(q, Qt::CaseInsensitive) || shownAccountName(a).contains(q, Qt::CaseInsensitive))) {
            // Held apart until the loop ends, because a number match further on still ranks
            // higher; the loop runs on for the same reason once byName is full.
            byName << i;
        }
    }
    prefix += byName;
    // With a limit of 8, 3 number matches and 8 name matches join to 11 entries, and the last 3
    // are cut.
    if (prefix.size() > maxResults) prefix.resize(maxResults);
    return prefix;
}

// A seeded name in the interface's language, as the lists show it.
QString accountShownForm(const Account& account) { return account.accountNo + QStringLiteral(" — ") + shownAccountName(account); }

bool AccountPickerState::passes(const Account& a) const { return subTypePasses(a, _allowed); }

void AccountPickerState::setAccounts(const QList<Account>& accounts, const QSet<QString>& allowedSubTypes) {
    // Has to be worked out before the two members are overwritten below.
    const bool filterChanged = allowedSubTypes != _allowed || accounts.size() != _accounts.size();
    _accounts = accounts;
    _allowed = allowedSubTypes;
    Q_EMIT accountsChanged();
    if (filterChanged && _value && !passes(*_value)) tell(std::nullopt);
    if (_open) search(_text);
}

void AccountPickerState::setValue(const std::optional<Account>& value) {
    // Only ids are compared, so a new balance for the same account leaves the field's text alone.
    // The has_value test covers going from no value to an account without an id, where both ids
    // are null.
    const bool idChanged = (value ? value->id : std::nullopt) != (_value ? _value->id : std::nullopt) ||
                           value.has_value() != _value.has_value();
    _value = value;
    Q_EMIT valueChanged();
    if (idChanged) setText(value ? accountShownForm(*value) : QString());
}

QList<Account> AccountPickerState::results() const {
    QList<Account> out;
    for (int i : _results) out << _accounts[i];
    return out;
}

void AccountPickerState::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    Q_EMIT textChanged();
}

void AccountPickerState::setOpen(bool open) {
    if (open == _open) return;
    _open = open;
    Q_EMIT openChanged();
}

void AccountPickerState::setHighlighted(int index) {
    if (index == _highlighted) return;
    _highlighted = index;
    Q_EMIT highlightedChanged();
}

void AccountPickerState::search(const QString& text) {
    _results = searchAccounts(_accounts, text, _allowed, kMaxResults);
    Q_EMIT resultsChanged();
    // Set to -1 first so that setHighlighted(0) sees a change and signals it even when row 0 was
    // already highlighted.
    _highlighted = -1;
    setHighlighted(0);
}

void AccountPickerState::focusGained() {
    search(_text);
    setOpen(true);
}

void AccountPickerState::textEdited(const QString& text) {
    setText(text);
    // Any edit away from the chosen account's shown form drops the choice. The typed text survives
    // a caller that passes the null back, since setValue() then finds no change of id.
    if (_value && text != accountShownForm(*_value)) tell(std::nullopt);
    search(text);
    setOpen(true);
}

bool AccountPickerState::handleKey(int key) {
    // Without results the key is left to the field, so Return or Escape can have its usual effect
    // there.
    if (_results.isEmpty()) return false;
    switch (key) {
    // The highlight stops at the ends and does not wrap: with 3 results, Down on row 2 stays on
    // row 2.
    case Qt::Key_Down: setHighlighted(std::min(_highlighted + 1, int(_results.size()) - 1)); return true;
    case Qt::Key_Up: setHighlighted(std::max(_highlighted - 1, 0)); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(_highlighted); return true;
    case Qt::Key_Escape: dismiss(); return true;
    default: return false;
    }
}

void AccountPickerState::choose(int resultIndex) {
    if (resultIndex < 0 || resultIndex >= _results.size()) return;
    // A copy, because a slot run by tell() may call setAccounts() and replace the list this came
    // from.
    const Account chosen = _accounts[_results[resultIndex]];
    tell(chosen);
    setText(accountShownForm(chosen));
    dismiss();
}

void AccountPickerState::clear() {
    tell(std::nullopt);
    setText(QString());
    search(QString());
    Q_EMIT focusRequested();
}

// Closes the list and asks the view to give up focus; the text, the results and the value stay as
// they are.
void AccountPickerState::dismiss() {
    setOpen(false);
    Q_EMIT focusReleaseRequested();
}

void AccountPickerState::tell(const std::optional<Account>& account) {
    // The caller owns the choice; the picker keeps it until the caller passes it back, so a
    // caller that only listens still sees a consistent field.
    _value = account;
    Q_EMIT valueChanged();
    Q_EMIT changed(account);
    Q_EMIT changedForQml(account ? toMap(*account) : QVariantMap());
}

QVariantList AccountPickerState::accountMaps() const {
    QVariantList out;
    for (const Account& a : _accounts) out << toMap(a);
    return out;
}

void AccountPickerState::setAccountMaps(const QVariantList& maps) {
    QList<Account> accounts;
    for (const QVariant& m : maps) accounts << fromMap(m.toMap());
    setAccounts(accounts, _allowed);
}

void AccountPickerState::setAllowedSubTypeList(const QStringList& list) {
    setAccounts(_accounts, QSet<QString>(list.begin(), list.end()));
}

QVariantMap AccountPickerState::valueMap() const { return _value ? toMap(*_value) : QVariantMap(); }

void AccountPickerState::setValueMap(const QVariantMap& map) {
    // An empty map stands for no account, matching what valueMap() and changedForQml() give for
    // none.
    if (map.isEmpty()) setValue(std::nullopt);
    else setValue(fromMap(map));
}

QVariantList AccountPickerState::resultMaps() const {
    QVariantList out;
    for (int i : _results) out << toMap(_accounts[i]);
    return out;
}

}  // namespace korvi
