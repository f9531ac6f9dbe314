#pragma once
// Every HTTP client of the process (cloud sync, LAN client, updater, tax gateway) is made here, so
// that all take the same settings: the platform's server-certificate checking, TLS 1.2 or later,
// and a transfer time-out.
#include <QSslConfiguration>

class QNetworkAccessManager;
class QObject;

namespace korvi {

inline constexpr int kNetworkTimeoutMs = 30000;

// Installs the process-wide TLS settings; the start calls it before anything else.
void installNetworkClientSettings();
QSslConfiguration networkTlsConfiguration();
QNetworkAccessManager* makeNetworkClient(QObject* parent);

}  // namespace korvi
