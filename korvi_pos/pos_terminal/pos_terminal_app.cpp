#include "korvi_pos/pos_terminal/pos_terminal_app.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/services/lan/lan_discovery_service.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace korvi {

QString toString(PosTerminalBootOutcome outcome) {
    switch (outcome) {
    case PosTerminalBootOutcome::reachable: return QStringLiteral("PosTerminalBootOutcome.reachable");
    case PosTerminalBootOutcome::recovered: return QStringLiteral("PosTerminalBootOutcome.recovered");
    case PosTerminalBootOutcome::stranded: break;
    }
    return QStringLiteral("PosTerminalBootOutcome.stranded");
}

namespace {

// The host of the first primary of the scan with the wanted id, or none when the scan ended.
QCoro::Task<std::optional<QString>> findPrimary(LanDiscoveryService& discovery, QString wantedId) {
    QPointer<LanScan> scan = discovery.scan();
    auto match = std::make_shared<std::optional<QString>>();
    // The search ends once, on the match or at the end of the scan, whichever comes first. The
    // awaited signal is delivered queued, so it must fire only once: a second delivery would find
    // this frame gone. The timer belongs to the frame and takes any pending delivery with it.
    QTimer done;
    done.setSingleShot(true);
    done.setInterval(0);
    bool ended = false;
    const auto finish = [&done, &ended] {
        if (ended) return;
        ended = true;
        done.start();
    };
    QObject context;  // the connections end with this search
    QObject::connect(scan, &LanScan::found, &context, [match, wantedId, &finish](const DiscoveredPrimary& primary) {
        if (*match || primary.deviceId.value_or(QString()) != wantedId) return;
        *match = primary.host;
        finish();
    });
    QObject::connect(scan, &LanScan::finished, &context, finish);
    if (scan->isFinished()) finish();
    co_await qCoro(&done, &QTimer::timeout);
    if (scan) {
        scan->cancel();
        scan->deleteLater();
    }
    co_return *match;
}

}  // namespace

QCoro::Task<PosTerminalBootOutcome> PosTerminalApp::bootstrap(HostChanged onHostChanged, std::optional<QString> expectedPrimaryId,
                                                              QString storedHost, LanDiscoveryService& discovery,
                                                              PosTerminalApiClient& client) {
    const bool idKnown = expectedPrimaryId && !expectedPrimaryId->isEmpty();
    const std::optional<DiscoveredPrimary> answered = co_await discovery.probeOne(storedHost);
    if (answered && (!idKnown || answered->deviceId == expectedPrimaryId)) {
        client.init(storedHost);
        co_return PosTerminalBootOutcome::reachable;
    }
    if (idKnown) {
        try {
            if (const auto host = co_await findPrimary(discovery, *expectedPrimaryId)) {
                // The device row holds the new address before anything talks to it.
                co_await onHostChanged(*host);
                client.init(*host);
                co_return PosTerminalBootOutcome::recovered;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[pos-boot] search for the primary failed: ") + QString::fromUtf8(e.what());
        }
    }
    client.init(storedHost);
    co_return PosTerminalBootOutcome::stranded;
}

}  // namespace korvi
