#pragma once
// Texts of the logic layer (validation messages, alert titles, display names) come from the
// string table in force when a root view exists, and fall back to their fixed English form
// otherwise. The string table installs the lookup; code below it calls logicText.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvi {

// Looks up `key` in the string table in force, inserting `args` in order (for parameterised
// texts); nullopt when no view context exists or the key is unknown.
using LogicTextLookup = std::function<std::optional<QString>(const QString& key, const QStringList& args)>;

void setLogicTextLookup(LogicTextLookup lookup);

// The text of `key` in the language in force, or `englishFallback` without a view context.
QString logicText(const char* key, const QString& englishFallback, const QStringList& args = {});

// A text whose one parameter is `count`: the plural form the language in force gives it, or
// without a view context `englishOne` for 1 and `englishOther` else ("%1" standing for the count).
QString logicCountText(const char* key, qint64 count, const QString& englishOne, const QString& englishOther);

}  // namespace korvi
