/*
 * Keeps one process-wide lookup function and asks it for a text only while a view context and an
 * installed lookup both exist; a key it can't answer ends in the English fallback.
 */
#include "korvi_shared/l10n/logic_text.h"

#include "korvi_shared/utils/navigator_key.h"

namespace korvi {
namespace {
LogicTextLookup& lookupSlot() {
    static LogicTextLookup lookup;
    return lookup;
}
}  // namespace

void setLogicTextLookup(LogicTextLookup lookup) { lookupSlot() = std::move(lookup); }

QString logicText(const char* key, const QString& englishFallback, const QStringList& args) {
    if (navigatorKey().hasContext() && lookupSlot()) {
        if (auto text = lookupSlot()(QString::fromLatin1(key), args)) return *text;
    }
    return englishFallback;
}

QString logicCountText(const char* key, qint64 count, const QString& englishOne, const QString& englishOther) {
    // The count goes in twice: into the fallback through arg, and into the list for the string
    // table.
    return logicText(key, (count == 1 ? englishOne : englishOther).arg(count), {QString::number(count)});
}

}  // namespace korvi
