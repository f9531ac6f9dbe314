#pragma once
// The shape of the compiled-in string table: five languages, one entry per key, each entry a
// constant text per language (a template with `{name}` placeholders for a parameterised
// message). The entries are generated from texts/*.json; `S` (s.h) gives one accessor per key.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace korvi {

// The supported languages in their fixed order; the first, Arabic, is the fallback.
enum class SLanguage : int { Arabic, Bengali, English, Turkish, Urdu };
inline constexpr int kSLanguageCount = 5;
inline constexpr std::array<SLanguage, kSLanguageCount> kSupportedLanguages = {
    SLanguage::Arabic, SLanguage::Bengali, SLanguage::English, SLanguage::Turkish, SLanguage::Urdu};

// "ar", "bn", "en", "tr", "ur".
QString languageCode(SLanguage language);
// The language of an exact code among the five, else nullopt.
std::optional<SLanguage> languageForCode(QStringView code);
// The language part of a locale name: "en" of "en_US", "en-GB" or "en".
QString languageCodeOfLocale(QStringView locale);
// Arabic and Urdu read right to left.
bool isRightToLeft(SLanguage language);
// Arabic, Urdu and Bengali join or stack their letters: spacing them apart breaks the words.
bool hasJoinedScript(SLanguage language);

namespace detail {
enum class SParamType { Text, Integer, Real };
struct SParam {
    const char* name;
    SParamType type;
};
struct SEntry {
    const char* key;
    int paramCount;
    const SParam* params;
    const char* texts[kSLanguageCount];  // UTF-8, in SLanguage order
};
extern const SEntry kSEntries[];
extern const int kSEntryCount;
}  // namespace detail

// Integers in plain ASCII digits with a leading minus and no grouping, in every language.
QString sArgument(int value);
QString sArgument(double value);

// The plain text of entry `index`.
QString sText(SLanguage language, int index);
// Entry `index` with `args` inserted in place of its parameters (in declared order); a text of
// plural forms first takes the form its `count` argument calls for in `language`.
QString sFormat(SLanguage language, int index, const QStringList& args);
// By key name; nullopt for an unknown key or a number of arguments other than declared.
std::optional<QString> sTextByName(SLanguage language, QStringView key, const QStringList& args);

// Every key of the table in table order, with its parameter names (empty for a plain text).
struct SKeyInfo {
    QString key;
    QStringList params;
};
const QList<SKeyInfo>& sKeys();

}  // namespace korvi
