/*
 * Turns the cached account list into sorted position lists for roots, posting accounts and the
 * children of each parent, plus a map from account to parent number. Positions fit only the list
 * they were built from, so callers run refresh before using them.
 */
#include "korvi_pos/screens/finance/chart_index.h"

#include <QSet>

#include <algorithm>

namespace korvi {

bool ChartIndex::refresh(const AccountCache& cache) {
    // The cache's address is compared too, since another cache could carry the same revision
    // number.
    if (_cache == &cache && _shape == cache.shapeRevision()) return false;
    rebuild(cache);
    return true;
}

void ChartIndex::rebuild(const AccountCache& cache) {
    _cache = &cache;
    _shape = cache.shapeRevision();
    _roots.clear();
    _posting.clear();
    _children.clear();
    _parentOf.clear();
    const auto& list = cache.list();
    _children.reserve(qsizetype(list.size() / 4 + 1));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Account& a = list[i];
        // Done before the archived check, so isUnder can still climb through an archived account.
        if (a.parentNo && !a.parentNo->isEmpty()) _parentOf.insert(a.accountNo, *a.parentNo);
        if (a.archived) continue;
        if (a.isGeneral) _roots.push_back(i);
        if (!a.isPrimary) _posting.push_back(i);
        if (a.parentNo) _children[*a.parentNo].push_back(i);
    }
    // Plain code-unit order: "10" before "2", "5110" before "512".
    const auto byNumber = [&list](std::size_t a, std::size_t b) { return list[a].accountNo < list[b].accountNo; };
    std::sort(_roots.begin(), _roots.end(), byNumber);
    std::sort(_posting.begin(), _posting.end(), byNumber);
    for (auto& children : _children) std::sort(children.begin(), children.end(), byNumber);
}

const std::vector<std::size_t>& ChartIndex::childrenOf(const QString& accountNo) const {
    // Shared empty list, so a leaf can return a reference that stays valid.
    static const std::vector<std::size_t> none;
    const auto it = _children.constFind(accountNo);
    return it == _children.constEnd() ? none : it.value();
}

bool ChartIndex::isUnder(const QString& accountNo, const QString& rootNo) const {
    // Remembers visited numbers so that a loop in the parent links ends with false instead of
    // running forever.
    QSet<QString> seen;
    QString at = accountNo;
    while (!seen.contains(at)) {
        seen.insert(at);
        const auto parent = _parentOf.constFind(at);
        if (parent == _parentOf.constEnd()) return false;
        if (parent.value() == rootNo) return true;
        at = parent.value();
    }
    return false;
}

}  // namespace korvi
