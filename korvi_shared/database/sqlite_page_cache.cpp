#include "korvi_shared/database/sqlite_page_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace korvi {
namespace {

sqlite3_pcache_methods2 plain;  // SQLite's own cache, which does the work
bool installed = false;

// The number SQLite parks a page at: the page holding the lock byte at 1 GiB, never a data page.
constexpr unsigned kLockByte = 0x40000000u;

struct LeanCache {
    sqlite3_pcache* plain;
    unsigned parkingPage;
    unsigned highest = 0;  // no held page has a higher number, parked pages aside
    int parked = 0;        // pages renumbered to the parking page and not yet moved on
};

LeanCache* lean(sqlite3_pcache* cache) { return reinterpret_cast<LeanCache*>(cache); }

sqlite3_pcache* create(int pageSize, int extraSize, int purgeable) {
    sqlite3_pcache* own = plain.xCreate(pageSize, extraSize, purgeable);
    if (!own) return nullptr;
    auto* cache = new (std::nothrow) LeanCache{own, kLockByte / unsigned(pageSize) + 1};
    if (!cache) {
        plain.xDestroy(own);
        return nullptr;
    }
    return reinterpret_cast<sqlite3_pcache*>(cache);
}

void cacheSize(sqlite3_pcache* cache, int pages) { plain.xCachesize(lean(cache)->plain, pages); }
int pageCount(sqlite3_pcache* cache) { return plain.xPagecount(lean(cache)->plain); }

sqlite3_pcache_page* fetch(sqlite3_pcache* cache, unsigned key, int createFlag) {
    LeanCache* c = lean(cache);
    // Only a fetch that may create a page can add one; the parking page fetched directly counts
    // as any other number.
    if (createFlag) c->highest = std::max(c->highest, key);
    return plain.xFetch(c->plain, key, createFlag);
}

void unpin(sqlite3_pcache* cache, sqlite3_pcache_page* page, int discard) { plain.xUnpin(lean(cache)->plain, page, discard); }

void rekey(sqlite3_pcache* cache, sqlite3_pcache_page* page, unsigned oldKey, unsigned newKey) {
    LeanCache* c = lean(cache);
    plain.xRekey(c->plain, page, oldKey, newKey);
    if (newKey == c->parkingPage) ++c->parked;
    else c->highest = std::max(c->highest, newKey);
    if (oldKey == c->parkingPage && c->parked > 0) --c->parked;
}

void truncate(sqlite3_pcache* cache, unsigned limit) {
    LeanCache* c = lean(cache);
    // Pages are created only by fetches and renumbered only by rekeys, both seen above: with no
    // page parked and none numbered at or past the limit, there is nothing to drop.
    if (c->parked == 0 && c->highest < limit) return;
    plain.xTruncate(c->plain, limit);
    if (c->parkingPage >= limit) c->parked = 0;
    if (limit > 0) c->highest = std::min(c->highest, limit - 1);
}

void destroy(sqlite3_pcache* cache) {
    LeanCache* c = lean(cache);
    plain.xDestroy(c->plain);
    delete c;
}

void shrink(sqlite3_pcache* cache) { plain.xShrink(lean(cache)->plain); }

}  // namespace

void installLeanPageCache() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &plain) != SQLITE_OK || !plain.xCreate) return;
        static sqlite3_pcache_methods2 methods = plain;
        methods.xCreate = create;
        methods.xCachesize = cacheSize;
        methods.xPagecount = pageCount;
        methods.xFetch = fetch;
        methods.xUnpin = unpin;
        methods.xRekey = rekey;
        methods.xTruncate = truncate;
        methods.xDestroy = destroy;
        methods.xShrink = shrink;
        installed = sqlite3_config(SQLITE_CONFIG_PCACHE2, &methods) == SQLITE_OK;
    });
}

bool leanPageCacheInstalled() { return installed; }

}  // namespace korvi
