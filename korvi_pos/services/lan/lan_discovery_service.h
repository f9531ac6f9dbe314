#pragma once
// Finds primaries on this machine's IPv4 /24: every other host of the subnet is asked for the
// health answer at once, and those that answer as a primary are reported as they come in.
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace korvi {

struct DiscoveredPrimary {
    QString host;
    int port = 4242;
    std::optional<QString> companyName;
    std::optional<QString> shopName;
    std::optional<QString> taxNo;
    std::optional<QString> deviceId;

    // Company name, else shop name, else host; the suffix follows only when a tax number is known.
    QString displayLabelWith(const std::optional<QString>& suffix) const;
};

// One running scan: `found` for each primary as its answer arrives, then `finished` once.
class LanScan : public QObject {
    Q_OBJECT
public:
    explicit LanScan(QObject* parent = nullptr) : QObject(parent) {}
    int probeCount() const { return _probes; }
    bool isFinished() const { return _finished; }
    const QList<DiscoveredPrimary>& results() const { return _results; }
    // Stops reporting; probes already sent run to their time-outs and are dropped.
    void cancel() { _cancelled = true; }

Q_SIGNALS:
    void found(const korvi::DiscoveredPrimary& primary);
    void finished();

private:
    friend class LanDiscoveryService;
    void probeDone(const std::optional<DiscoveredPrimary>& primary);
    int _probes = 0;
    int _pending = 0;
    bool _finished = false;
    bool _cancelled = false;
    QList<DiscoveredPrimary> _results;
};

class LanDiscoveryService : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4242;
    static constexpr int kTimeoutMs = 500;

    explicit LanDiscoveryService(QObject* parent = nullptr);

    void setPort(quint16 port) { _port = port; }
    void setTimeoutMs(int ms) { _timeoutMs = ms; }
    // The platform's Wi-Fi address, then the interfaces' IPv4 addresses (tests give their own).
    void setWifiAddressLookup(std::function<QString()> lookup) { _wifi = std::move(lookup); }
    void setAddressLookup(std::function<QList<QHostAddress>()> lookup) { _addresses = std::move(lookup); }

    std::optional<QString> getLocalIp();
    // The hosts a scan from `localIp` asks: the other 253 (or all 254) of its /24; none for
    // anything but a dotted IPv4 text of four parts.
    static QStringList scanTargets(const QString& localIp);
    // Starts a scan; the scan object belongs to the caller (parented to this service).
    LanScan* scan(const std::optional<QString>& localIp = std::nullopt);
    // One host's health answer as a primary, or nothing.
    QCoro::Task<std::optional<DiscoveredPrimary>> probeOne(QString host);

private:
    QNetworkAccessManager* _http;
    quint16 _port = kPort;
    int _timeoutMs = kTimeoutMs;
    std::function<QString()> _wifi;
    std::function<QList<QHostAddress>()> _addresses;
};

}  // namespace korvi

Q_DECLARE_METATYPE(korvi::DiscoveredPrimary)
