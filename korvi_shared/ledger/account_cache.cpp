/*
 * Keeps the accounts in one vector and finds them through two hashes from key to position.
 * Removing an account shifts positions and changing a number makes a key stale, so both cases
 * rebuild the hashes; an append or a new balance doesn't need that. Two counters tell readers
 * whether anything, or the shape of the tree, has changed.
 */
#include "korvi_shared/ledger/account_cache.h"

#include <algorithm>

namespace korvi {

void AccountCache::replaceAll(std::vector<Account> accounts) {
    _accounts = std::move(accounts);
    ++_revision;
    reindex();
}

void AccountCache::indexAt(std::size_t position) {
    const Account& a = _accounts[position];
    // The first account with a key keeps its place in the hash; a later duplicate is in the list
    // but not indexed.
    if (a.id && !_byId.contains(*a.id)) _byId.insert(*a.id, position);
    if (!_byNo.contains(a.accountNo)) _byNo.insert(a.accountNo, position);
}

void AccountCache::reindex() {
    ++_shapeRevision;
    _byId.clear();
    _byNo.clear();
    _byId.reserve(qsizetype(_accounts.size()));
    _byNo.reserve(qsizetype(_accounts.size()));
    for (std::size_t i = 0; i < _accounts.size(); ++i) indexAt(i);
}

const Account* AccountCache::findById(const QString& id) const {
    auto it = _byId.constFind(id);
    return it == _byId.constEnd() ? nullptr : &_accounts[it.value()];
}

const Account* AccountCache::findByNo(const QString& accountNo) const {
    auto it = _byNo.constFind(accountNo);
    return it == _byNo.constEnd() ? nullptr : &_accounts[it.value()];
}

bool AccountCache::replace(const Account& account) {
    if (!account.id) return false;
    auto it = _byId.constFind(*account.id);
    if (it == _byId.constEnd()) return false;
    const std::size_t position = it.value();
    const Account& old = _accounts[position];
    const bool numberChanged = old.accountNo != account.accountNo;
    // old refers to the slot about to be overwritten, so the comparison must come first. A changed
    // number is left out because reindex raises the shape revision itself.
    if (!numberChanged && (old.parentNo != account.parentNo || old.type != account.type || old.archived != account.archived ||
                           old.name != account.name || old.isPrimary != account.isPrimary ||
                           old.isGeneral != account.isGeneral || old.subType != account.subType))
        ++_shapeRevision;
    ++_revision;
    _accounts[position] = account;
    // Must follow the assignment, since reindex reads the numbers from the vector.
    if (numberChanged) reindex();
    return true;
}

void AccountCache::append(const Account& account) {
    _accounts.push_back(account);
    ++_revision;
    ++_shapeRevision;
    // Existing positions still hold after an append, so only the new one is indexed.
    indexAt(_accounts.size() - 1);
}

void AccountCache::removeId(const QString& id) {
    const auto before = _accounts.size();
    std::erase_if(_accounts, [&](const Account& a) { return a.id && *a.id == id; });
    if (_accounts.size() != before) {
        ++_revision;
        reindex();
    }
}

bool AccountCache::setBalance(const QString& id, double balance) {
    auto it = _byId.constFind(id);
    if (it == _byId.constEnd()) return false;
    _accounts[it.value()].balance = balance;
    ++_revision;
    return true;
}

}  // namespace korvi
