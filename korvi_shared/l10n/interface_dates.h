#pragma once
#include <QDateTime>
#include <QString>

namespace korvi {

// `at` written by `pattern` (QLocale's pattern letters) with the month and day-period names of
// the interface's language, in Latin digits like every other figure on screen; English without
// a view.
QString interfaceDateText(const QDateTime& at, const QString& pattern);

}  // namespace korvi
