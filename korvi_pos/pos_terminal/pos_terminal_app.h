#pragma once
// Terminal mode: the start-time search for the primary (at its stored address, else on the
// subnet by its device id) and the root state of the terminal's views.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class LanDiscoveryService;
class PosTerminalApiClient;

enum class PosTerminalBootOutcome { reachable, recovered, stranded };

// "PosTerminalBootOutcome.<name>".
QString toString(PosTerminalBootOutcome outcome);

class PosTerminalApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool stranded READ stranded CONSTANT)
public:
    // Writes the primary's new address into the device row.
    using HostChanged = std::function<QCoro::Task<void>(QString)>;

    explicit PosTerminalApp(bool stranded, QObject* parent = nullptr) : QObject(parent), _stranded(stranded) {}
    bool stranded() const { return _stranded; }

    // Finds the primary and initialises `client` with a host in every outcome. The program passes
    // the process-wide client and discovery; tests their own.
    static QCoro::Task<PosTerminalBootOutcome> bootstrap(HostChanged onHostChanged, std::optional<QString> expectedPrimaryId,
                                                         QString storedHost, LanDiscoveryService& discovery,
                                                         PosTerminalApiClient& client);

private:
    bool _stranded;
};

}  // namespace korvi
