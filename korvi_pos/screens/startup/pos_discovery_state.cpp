/*
 * Keeps the list of primaries that answered a network scan or a typed probe, and moves on from
 * there. Scan results and probe answers both pass through add(), which drops repeated hosts. A
 * picked entry goes into a process-wide slot before the route changes, so the next screen can read
 * it through chosenPrimary(). After stop() the state stays inert: _shown is not set back to true,
 * and scans, probes, picks and late answers check it first.
 */
#include "korvi_pos/screens/startup/pos_discovery_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/l10n/logic_text.h"

#include <QVariantMap>

namespace korvi {

namespace {
// One slot shared by every instance, so the pick outlives the state that made it; it stays set
// until the next pick overwrites it.
std::optional<DiscoveredPrimary>& chosen() {
    static std::optional<DiscoveredPrimary> primary;
    return primary;
}
std::function<void(LanDiscoveryService&)>& discoverySetup() {
    static std::function<void(LanDiscoveryService&)> setup;
    return setup;
}
}  // namespace

PosDiscoveryState::PosDiscoveryState(QObject* parent) : StartupScreenState(parent), _discovery(new LanDiscoveryService(this)) {
    if (discoverySetup()) discoverySetup()(*_discovery);
}

void PosDiscoveryState::setDiscoverySetup(std::function<void(LanDiscoveryService&)> setup) { discoverySetup() = std::move(setup); }

PosDiscoveryState::~PosDiscoveryState() { dropScan(); }

QVariantList PosDiscoveryState::primaryRows() const {
    QVariantList rows;
    for (const DiscoveredPrimary& p : _primaries) {
        // The name is built without a tax label because the number travels in its own field, empty
        // when absent.
        rows << QVariantMap{{QStringLiteral("host"), p.host},
                            {QStringLiteral("port"), p.port},
                            {QStringLiteral("name"), p.displayLabelWith(std::nullopt)},
                            {QStringLiteral("taxNo"), p.taxNo.value_or(QString())}};
    }
    return rows;
}

QString PosDiscoveryState::labelFor(const DiscoveredPrimary& primary) {
    std::optional<QString> taxLabel;
    if (primary.taxNo && !primary.taxNo->isEmpty())
        taxLabel = logicText("posDiscoveryTaxLabel", QStringLiteral(" — Tax ") + *primary.taxNo, {*primary.taxNo});
    return primary.displayLabelWith(taxLabel);
}

std::optional<DiscoveredPrimary> PosDiscoveryState::chosenPrimary() { return chosen(); }

// The host alone decides: a second answer from a listed host is dropped even with another port or
// name, and the false result lets the scan skip a needless changed().
bool PosDiscoveryState::add(const DiscoveredPrimary& primary) {
    for (const DiscoveredPrimary& listed : _primaries) {
        if (listed.host == primary.host) return false;
    }
    _primaries << primary;
    return true;
}

void PosDiscoveryState::dropScan() {
    if (!_scan) return;
    // Probes already sent end by their own time-outs; the scan no longer reports them.
    _scan->cancel();
    // deleteLater() frees the scan only once the event loop runs, so the connections are cut now
    // to keep late signals from reaching this state.
    _scan->disconnect(this);
    _scan->deleteLater();
    _scan.clear();
}

void PosDiscoveryState::startScan() {
    if (_scanning || !_shown) return;
    _scanning = true;
    // A rescan starts from nothing, so primaries added by a typed address go too.
    _primaries.clear();
    _localAddress = _discovery->getLocalIp();
    Q_EMIT changed();
    dropScan();
    _scan = _discovery->scan(_localAddress);
    connect(_scan, &LanScan::found, this, [this](const DiscoveredPrimary& primary) {
        if (_shown && add(primary)) Q_EMIT changed();
    });
    connect(_scan, &LanScan::finished, this, [this] {
        if (!_shown) return;
        _scanning = false;
        Q_EMIT changed();
        Q_EMIT scanFinished();
    });
}

void PosDiscoveryState::probe(const QString& typed) {
    const QString host = typed.trimmed();
    if (host.isEmpty() || !_shown) return;
    _probing = true;
    _notFoundAt.clear();
    Q_EMIT changed();
    // The answer can arrive after this state is destroyed, hence the guarded pointer.
    _discovery->probeOne(host).then([self = QPointer<PosDiscoveryState>(this), host](const std::optional<DiscoveredPrimary>& primary) {
        if (self) self->probeAnswered(host, primary);
    });
}

void PosDiscoveryState::probeAnswered(const QString& host, const std::optional<DiscoveredPrimary>& primary) {
    if (!_shown) return;
    _probing = false;
    if (!primary) _notFoundAt = host;
    else add(*primary);
    Q_EMIT changed();
    // True also when the primary was already listed and add() changed nothing.
    Q_EMIT probeFinished(primary.has_value());
}

void PosDiscoveryState::pick(int index) {
    if (index < 0 || index >= _primaries.size() || !_shown) return;
    chosen() = _primaries.at(index);
    const QString route = QString::fromLatin1(kPairingRoute);
    if (_push) _push(route);
    else if (_router) _router->push(route);
}

void PosDiscoveryState::switchToPrimary() {
    if (!_shown) return;
    const QString mode = QStringLiteral("PRIMARY");
    if (_storeMode) _storeMode(mode);
    else if (_provider) _provider->setDeviceMode(mode);
    // The view may have been stopped while the mode was being stored; then the route is left
    // alone.
    if (!_shown) return;
    const QString route = QStringLiteral("/reconnect");
    if (_replaceWith) _replaceWith(route);
    else if (_router) _router->replace(route);
}

void PosDiscoveryState::stop() {
    _shown = false;
    dropScan();
}

}  // namespace korvi
