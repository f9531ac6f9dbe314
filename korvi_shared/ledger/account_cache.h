#pragma once
// The cached chart of accounts: every row of `accounts`, in table order, indexed by id and by
// account number. A lookup gives the first account in list order with that key, as a scan would.
#include "korvi_shared/ledger/account.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korvi {

class AccountCache {
public:
    const std::vector<Account>& list() const { return _accounts; }
    std::vector<Account>::const_iterator begin() const { return _accounts.begin(); }
    std::vector<Account>::const_iterator end() const { return _accounts.end(); }
    std::size_t size() const { return _accounts.size(); }
    bool empty() const { return _accounts.empty(); }

    // Bumped by every change: `revision` by any, `shapeRevision` by those that can move an
    // account in the tree (not a balance), so views rebuild their indexes only when needed.
    quint64 revision() const { return _revision; }
    quint64 shapeRevision() const { return _shapeRevision; }

    // Clears and refills the same cache object.
    void replaceAll(std::vector<Account> accounts);
    // Pointers stay valid until the cache changes.
    const Account* findById(const QString& id) const;
    const Account* findByNo(const QString& accountNo) const;
    // Puts an account in place of the first cached one with its id; nothing when there is none.
    bool replace(const Account& account);
    void append(const Account& account);
    // Removes every cached account with that id.
    void removeId(const QString& id);
    // Changes the balance of the first cached account with that id.
    bool setBalance(const QString& id, double balance);

private:
    void reindex();
    void indexAt(std::size_t position);

    std::vector<Account> _accounts;
    QHash<QString, std::size_t> _byId;
    QHash<QString, std::size_t> _byNo;
    quint64 _revision = 0;
    quint64 _shapeRevision = 0;
};

}  // namespace korvi
