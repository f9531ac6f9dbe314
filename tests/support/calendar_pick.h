#pragma once
// Picks days in an open month calendar (DateRangePicker) by clicks, as a user would: the month
// arrows to the day's month, a tap on the day, another on the last day of a range, then Confirm.
#include "tests/support/view_kit.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

namespace korvi::test {

inline bool clickIn(ViewKit& kit, QObject* picker, const QString& name) {
    auto* target = qobject_cast<QQuickItem*>(findObject(picker, name));
    if (!target) return false;
    kit.click(target);
    return true;
}

inline bool showMonthOf(ViewKit& kit, QObject* picker, const QDate& day) {
    int steps = picker->property("year").toInt() * 12 + picker->property("month").toInt() - (day.year() * 12 + day.month() - 1);
    for (; steps > 0; --steps)
        if (!clickIn(kit, picker, QStringLiteral("rangePreviousMonth"))) return false;
    for (; steps < 0; ++steps)
        if (!clickIn(kit, picker, QStringLiteral("rangeNextMonth"))) return false;
    return true;
}

inline bool tapDay(ViewKit& kit, QObject* picker, const QDate& day) {
    if (!showMonthOf(kit, picker, day)) return false;
    return ViewKit::waitFor([&] { return clickIn(kit, picker, QStringLiteral("rangeDay_%1").arg(day.day())); });
}

// `pickerName` is the calendar's objectName; a single day when `last` is not given.
inline bool pickInCalendar(ViewKit& kit, const QString& pickerName, const QDate& first, const QDate& last = {}) {
    QObject* picker = nullptr;
    if (!ViewKit::waitFor([&] {
            picker = kit.object(pickerName);
            return picker && picker->property("opened").toBool();
        }))
        return false;
    QTest::qWait(100);  // laid out before it is clicked
    if (!tapDay(kit, picker, first)) return false;
    if (last.isValid() && !tapDay(kit, picker, last)) return false;
    return clickIn(kit, picker, QStringLiteral("rangeConfirm"));
}

}  // namespace korvi::test
