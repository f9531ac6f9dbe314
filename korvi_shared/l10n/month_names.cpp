/*
 * Maps a month number to a key and an English name, and lets logicText choose between the string
 * table and that name.
 */
#include "korvi_shared/l10n/month_names.h"

#include "korvi_shared/l10n/logic_text.h"

namespace korvi {

QString monthNameText(int month) {
    struct Name {
        const char* key;
        const char* english;
    };
    static constexpr Name kNames[] = {{"monthJanuary", "January"},     {"monthFebruary", "February"}, {"monthMarch", "March"},
                                      {"monthApril", "April"},         {"monthMay", "May"},           {"monthJune", "June"},
                                      {"monthJuly", "July"},           {"monthAugust", "August"},     {"monthSeptember", "September"},
                                      {"monthOctober", "October"},     {"monthNovember", "November"}, {"monthDecember", "December"}};
    // The check must precede the indexing, since 0 or 13 would read outside the array. Month 3
    // takes kNames[2], March.
    if (month < 1 || month > 12) return {};
    const Name& name = kNames[month - 1];
    return logicText(name.key, QString::fromLatin1(name.english));
}

}  // namespace korvi
