/*
 * Counts each call and logs once per rule name; no rule is created, and the result is true each
 * time.
 */
#include "korvi_shared/platform/firewall.h"

#include <QDebug>
#include <QSet>

namespace korvi::platform {

namespace {
int& checks() {
    static int count = 0;
    return count;
}
}  // namespace

bool ensureFirewallRule(const QString& ruleName, quint16 port, const QString& tag) {
    ++checks();
    static QSet<QString> noted;
    // Keyed by name alone, so a second port under the same name is not logged.
    if (!noted.contains(ruleName)) {
        noted.insert(ruleName);
        qInfo().noquote() << tag + QStringLiteral("no firewall rule needed on this platform (%1, port %2)").arg(ruleName).arg(port);
    }
    return true;
}

int firewallRuleChecks() { return checks(); }

}  // namespace korvi::platform
