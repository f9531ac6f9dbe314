#pragma once
// The chart of accounts as a tree: each account number with its children (not archived, sorted
// by number as text), the roots, and the posting accounts the voucher pickers offer. Built once
// per change of the cached chart's shape and read through positions into the cache, so the
// balances shown are always the cache's own.
#include "korvi_shared/ledger/account_cache.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korvi {

class ChartIndex {
public:
    // Rebuilds only when the cache's shape changed since the last call; true when it did.
    bool refresh(const AccountCache& cache);
    void rebuild(const AccountCache& cache);

    // Positions into the cache's list.
    const std::vector<std::size_t>& roots() const { return _roots; }
    const std::vector<std::size_t>& childrenOf(const QString& accountNo) const;
    // Posting accounts (not group, not archived), by number as text.
    const std::vector<std::size_t>& postingAccounts() const { return _posting; }
    // Whether the account sits below the root numbered `rootNo` (through parent links).
    bool isUnder(const QString& accountNo, const QString& rootNo) const;

private:
    std::vector<std::size_t> _roots;
    std::vector<std::size_t> _posting;
    QHash<QString, std::vector<std::size_t>> _children;
    QHash<QString, QString> _parentOf;
    quint64 _shape = ~quint64(0);
    const AccountCache* _cache = nullptr;
};

}  // namespace korvi
