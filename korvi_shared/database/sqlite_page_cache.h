#pragma once
// SQLite's own page cache behind a thin layer that skips needless truncations.
//
// When a b-tree splits a page among siblings whose page numbers are out of order, SQLite parks a
// page for a moment at the number just past the first gigabyte of the file. Its page cache then
// believes a page beyond the end of the file may be held, and at the end of the transaction it
// walks every cached page to drop it: with a cache of tens of megabytes, a tenth of a sale's time.
// The layer keeps an upper bound of the pages held and passes a truncation on only when a page at
// or beyond the limit can be there.

namespace korvi {

// Installs the layer once per process, before SQLite starts; once SQLite has started (another
// part of the process opened a database first) the plain cache stays, which is only slower.
void installLeanPageCache();

// Whether the layer is in place (for the tests).
bool leanPageCacheInstalled();

}  // namespace korvi
