#pragma once
// The inbound firewall rule that lets the LAN reach a server port. Only Windows keeps such rules
// for a program; elsewhere the call notes once per rule that there is nothing to do.
#include <QString>

namespace korvi::platform {

// Makes sure an inbound TCP rule `ruleName` for `port` exists; never fails the caller. `tag` starts
// the console lines ("[PrimaryServer] "). Returns true when the step ran (it is cheap to repeat).
bool ensureFirewallRule(const QString& ruleName, quint16 port, const QString& tag);
// How many times the step ran in this process (for the start's "once per start" checks).
int firewallRuleChecks();

}  // namespace korvi::platform
