/*
 * Answers texts from the generated entry array, by index or by key name. A lookup by name goes
 * through a hash built once, checks the number of arguments, and then takes sText for a plain
 * entry or sFormat for one with parameters. sFormat first picks the plural form and only then
 * fills the placeholders. A language's enum value indexes both the code list and each entry's
 * texts, so the three orders must agree.
 */
#include "korvi_shared/l10n/s_table.h"

#include <QHash>
#include <QLocale>

namespace korvi {
namespace {

const char* const kCodes[kSLanguageCount] = {"ar", "bn", "en", "tr", "ur"};

// Built on the first call and kept from then on. If two entries had the same key, the later one
// would win, as insert overwrites.
const QHash<QString, int>& indexByKey() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        h.reserve(detail::kSEntryCount);
        for (int i = 0; i < detail::kSEntryCount; ++i) h.insert(QString::fromLatin1(detail::kSEntries[i].key), i);
        return h;
    }();
    return index;
}

// One pass over the template, so that an argument holding "{name}" is never expanded again.
QString fill(const detail::SEntry& entry, const QString& text, const QStringList& args) {
    QString out;
    out.reserve(text.size() + 16 * args.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            // Without a closing brace indexOf gives -1, and the opening brace is copied like any
            // other character.
            if (close > i) {
                const QStringView name = QStringView(text).mid(i + 1, close - i - 1);
                int found = -1;
                for (int p = 0; p < entry.paramCount && found < 0; ++p)
                    if (name == QLatin1String(entry.params[p].name)) found = p;
                if (found >= 0) {
                    // A declared parameter with no argument vanishes from the output, while an
                    // undeclared name keeps its braces and is copied as it stands.
                    if (found < args.size()) out += args.at(found);
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Plural forms as the generator packs them: a mark, then zero, one, two, few, many and other
// apart by a separator, an empty form standing for other.
constexpr QChar kPluralMark(0x1E);
constexpr QChar kPluralSeparator(0x1F);
// The values are positions in the packed list of forms, so their order is part of the data format.
enum PluralForm { Zero, One, Two, Few, Many, Other };

// The plural rules of whole numbers in each language.
PluralForm pluralForm(SLanguage language, qint64 n) {
    const qint64 a = n < 0 ? -n : n;
    switch (language) {
    case SLanguage::Arabic: {
        // Above 2, Arabic goes by the last two digits: 103 gives Few and 111 gives Many, while
        // 100, 101 and 102 give Other.
        const qint64 tens = a % 100;
        if (a == 0) return Zero;
        if (a == 1) return One;
        if (a == 2) return Two;
        if (tens >= 3 && tens <= 10) return Few;
        if (tens >= 11) return Many;
        return Other;
    }
    case SLanguage::Bengali: return a <= 1 ? One : Other;
    case SLanguage::English:
    case SLanguage::Turkish:
    case SLanguage::Urdu: return a == 1 ? One : Other;
    }
    return Other;
}

// The form of a plural text that `count` takes, or the text itself when it has no forms.
QString chosenForm(SLanguage language, const detail::SEntry& entry, const QString& text, const QStringList& args) {
    if (!text.startsWith(kPluralMark)) return text;
    // The mark is cut off before the split, so that form 0 is Zero and form 5 is Other.
    const QStringList forms = text.mid(1).split(kPluralSeparator);
    qint64 count = 0;
    for (int p = 0; p < entry.paramCount; ++p)
        if (QLatin1String(entry.params[p].name) == QLatin1String("count") && p < args.size()) count = args.at(p).toLongLong();
    const int form = pluralForm(language, count);
    // An empty form falls back to Other. For count 1 in English, form 1 is taken if it has text,
    // else form 5.
    if (form < forms.size() && !forms.at(form).isEmpty()) return forms.at(form);
    return forms.value(Other);
}

}  // namespace

QString languageCode(SLanguage language) { return QString::fromLatin1(kCodes[static_cast<int>(language)]); }

std::optional<SLanguage> languageForCode(QStringView code) {
    for (SLanguage language : kSupportedLanguages)
        if (code == QLatin1String(kCodes[static_cast<int>(language)])) return language;
    return std::nullopt;
}

QString languageCodeOfLocale(QStringView locale) {
    qsizetype end = 0;
    while (end < locale.size() && locale.at(end) != QLatin1Char('_') && locale.at(end) != QLatin1Char('-')) ++end;
    return locale.left(end).toString();
}

bool isRightToLeft(SLanguage language) { return language == SLanguage::Arabic || language == SLanguage::Urdu; }
bool hasJoinedScript(SLanguage language) { return isRightToLeft(language) || language == SLanguage::Bengali; }

QString sArgument(int value) { return QString::number(value); }
// Gives the fewest digits that still read back as the same double, so 0.1 stays "0.1".
QString sArgument(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString sText(SLanguage language, int index) {
    return QString::fromUtf8(detail::kSEntries[index].texts[static_cast<int>(language)]);
}

QString sFormat(SLanguage language, int index, const QStringList& args) {
    const detail::SEntry& entry = detail::kSEntries[index];
    return fill(entry, chosenForm(language, entry, sText(language, index), args), args);
}

std::optional<QString> sTextByName(SLanguage language, QStringView key, const QStringList& args) {
    const auto it = indexByKey().constFind(key.toString());
    if (it == indexByKey().constEnd()) return std::nullopt;
    const detail::SEntry& entry = detail::kSEntries[*it];
    // A wrong number of arguments is answered like an unknown key, so no half-filled text gets
    // out.
    if (args.size() != entry.paramCount) return std::nullopt;
    return entry.paramCount == 0 ? sText(language, *it) : sFormat(language, *it, args);
}

const QList<SKeyInfo>& sKeys() {
    // Built once, so the returned reference stays good for later calls.
    static const QList<SKeyInfo> keys = [] {
        QList<SKeyInfo> list;
        list.reserve(detail::kSEntryCount);
        for (int i = 0; i < detail::kSEntryCount; ++i) {
            const detail::SEntry& e = detail::kSEntries[i];
            SKeyInfo info{QString::fromLatin1(e.key), {}};
            for (int p = 0; p < e.paramCount; ++p) info.params << QString::fromLatin1(e.params[p].name);
            list << info;
        }
        return list;
    }();
    return keys;
}

}  // namespace korvi
