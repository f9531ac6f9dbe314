#include "korvi_shared/ledger/statements/statement_range.h"

namespace korvi {
namespace {

QString dayOf(const DateTime& d) { return QString::fromStdString(d.toLocal().toIso().substr(0, 10)); }

}  // namespace

StatementRange StatementRange::ofDays(const DateTime& firstDay, const DateTime& lastDay) {
    const DateTime first = firstDay.toLocal().startOfDay();
    DateTime last = lastDay.toLocal().startOfDay();
    if (last < first) last = first;
    return {first, last.addDays(1)};
}

StatementRange StatementRange::defaultAt(const DateTime& now) {
    const DateTime local = now.toLocal();
    const DateTime back = local.addMicros(-91LL * 86400 * 1000000);
    return ofDays(DateTime::fromCivil(back.year(), 1, 1), local);
}

QString StatementRange::firstText() const { return dayOf(from); }
QString StatementRange::lastText() const { return dayOf(lastDay()); }

}  // namespace korvi
