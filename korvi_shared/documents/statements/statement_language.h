#pragma once
// The language the A4 finance statements are written in: their words from the string table and
// the side their lines start on. Arabic, right to left, by default.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/l10n/s.h"

namespace korvi::statements_a4 {

struct StatementLanguage {
    SLanguage language = SLanguage::Arabic;

    S words() const { return S(language); }
    bool rightToLeft() const { return isRightToLeft(language); }
    Qt::LayoutDirection direction() const { return rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight; }
    // The side a line starts on.
    doc::HAlign start() const { return rightToLeft() ? doc::HAlign::Right : doc::HAlign::Left; }

    // The interface's language (Arabic without a view). Taken on the event loop: the statements
    // are laid out on a worker.
    static StatementLanguage current();
};

}  // namespace korvi::statements_a4
