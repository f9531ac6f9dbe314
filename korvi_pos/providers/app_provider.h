#pragma once
// The central state every screen shares: the device's own choices (device mode, POS-server
// switch, language, register layout, invoice options, quick cash amounts), the device, user,
// shift and printers the database service holds, the sale gateway, and all printing.
#include "korvi_pos/providers/sell_gateway.h"
#include "korvi_shared/documents/sale_document.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/sales/invoice_options.h"
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/platform/print_relay_launcher.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMarginsF>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class LocalShared;
class LocaleController;
class WaiterServer;

// A document font or the currency image could not be loaded.
class AssetLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString deviceMode READ deviceModeText NOTIFY changed)
    Q_PROPERTY(bool isPrimary READ isPrimary NOTIFY changed)
    Q_PROPERTY(bool posServerEnabled READ posServerEnabled NOTIFY changed)
    Q_PROPERTY(bool isCategorized READ isCategorized NOTIFY changed)
    Q_PROPERTY(bool hasFees READ hasFees NOTIFY changed)
    Q_PROPERTY(QStringList quicks READ quicks NOTIFY changed)
    Q_PROPERTY(QString pendingImportFile READ pendingImportFileText NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY changed)
public:
    static constexpr double kA4SaleMarginPt = 8;

    explicit AppProvider(QObject* parent = nullptr);
    ~AppProvider() override;

    // Keeps the services, wires the listener, loads the document fonts and the currency image
    // and reads the stored choices. Throws AssetLoadError when the regular document font or the
    // currency image cannot be loaded.
    AppProvider& init(DatabaseService& database, LocalShared& settings, LocaleController* locale = nullptr);
    bool isInitialized() const { return _database != nullptr; }
    // The settings store given to init (store.bl); null before.
    LocalShared* settingsStore() const { return _settings; }

    // Stored choices.
    void setUser(const std::optional<User>& user);
    void setSession(const Session& session);
    void setDeviceMode(const QString& mode);
    void setLocale(const QString& code);
    std::optional<QString> locale() const;
    void setIsCategorized(bool categorized);
    bool isCategorized() const { return _isCategorized; }
    void setInvoiceOptions(const InvoiceOptionsDetails& options);
    const InvoiceOptionsDetails& invoiceOptions() const { return _invoiceOptions; }
    // Stores the switch, then starts or stops the LAN server through the installed control.
    void setPosServerEnabled(bool enabled);
    Q_INVOKABLE void addQuick(const QString& amount);
    Q_INVOKABLE void removeQuick(const QString& amount);
    // Sorted by their whole-number value.
    QStringList quicks() const;
    Q_INVOKABLE void setPendingImportFile(const QString& path);
    Q_INVOKABLE void clearPendingImportFile();
    const std::optional<QString>& pendingImportFile() const { return _pendingImportFile; }
    QString pendingImportFileText() const { return _pendingImportFile.value_or(QString()); }
    void refreshHasFees();
    bool hasFees() const { return _hasFees; }

    // The LAN server is another subsystem's: the start and the settings reach it through this
    // control (start answers an error text, empty when started).
    struct PosServerControl {
        std::function<QString()> start;
        std::function<void()> stop;
    };
    void setPosServerControl(PosServerControl control) { _posServer = std::move(control); }
    // The one waiter server of the process, made over the database service on first use.
    WaiterServer& waiterServer();

    // What the database service holds.
    const std::optional<Device>& device() const;
    bool hasDevice() const { return device().has_value(); }
    const std::optional<User>& user() const;
    bool hasUser() const { return user().has_value(); }
    const std::optional<Session>& session() const;
    const std::optional<QByteArray>& logo() const;
    std::optional<QString> deviceMode() const;
    QString deviceModeText() const { return deviceMode().value_or(QString()); }
    bool isPrimary() const { return deviceMode() == QStringLiteral("PRIMARY"); }
    bool isPos() const { return deviceMode() == QStringLiteral("POS"); }
    bool isPosTerminalRuntime() const;
    bool posServerEnabled() const;
    std::optional<Account> customers() const;
    std::optional<Account> suppliers() const;
    std::optional<PosPrinter> primaryPrinter() const;
    DatabaseService& databaseService() const;
    // The device's VAT rate for fees and carts; 15 without a device row.
    double vatRate() const;

    // Document assets.
    const QByteArray& font() const { return _font; }
    const std::optional<QByteArray>& boldFont() const { return _boldFont; }
    const QString& currency() const { return _currency; }

    // The register's gateway: the local one unless the start set another.
    SellGateway& sellGateway();
    void setSellGateway(std::shared_ptr<SellGateway> gateway);

    // Printing. None of these holds up the event loop; failures are shown to the user.
    // The sale's document on the primary printer, then the kitchen tickets. False when nothing
    // was printed on the primary printer.
    QCoro::Task<bool> printSell(Sell sale, QString orderType);
    // The purchase's document on the primary printer (A4 by its type, else the 80 mm roll). False
    // when nothing was printed.
    QCoro::Task<bool> printPurchases(Buy purchase);
    // The entry's A4 document, written into the application-support folder; printed as well when
    // asked and a primary printer exists. The file's path, empty when it could not be made.
    QCoro::Task<QString> renderJournalEntry(JournalEntry entry, bool print, QString typeLabel,
                                            std::optional<QString> sourceRefLabel = std::nullopt);
    // A ready PDF on the primary printer; false (and nothing done) without one.
    QCoro::Task<bool> printFile(QString path);
    QCoro::Task<bool> printPdfBytes(QByteArray bytes, QString name);
    // The label printer the caller chose; true when print_relay answered 0.
    QCoro::Task<bool> printBarcodeFile(QString path, QString printerName);
    // A test page on `printerName` (the primary printer's when empty); true when it printed.
    QCoro::Task<bool> testPrinter(QString printerName = {});

    // The A4 sale margins of a printer in points (a missing one counts 8).
    static QMarginsF saleMargins(const PosPrinter& printer);
    // The QR a sale's documents print: its stored e-invoice's, else one made now. A sale a
    // primary stored for this terminal prints the primary's QR, else one naming the primary.
    QString saleQr(const Sell& sale) const;
    // Who sold: this device's shop, or the primary that stored a terminal's sale.
    DocShop sellerOf(const Sell& sale) const;
    // The documents as they go to `printer`: A4 when its type is "A4", else the 80 mm roll.
    // Throw when they cannot be made.
    QByteArray saleDocument(const Sell& sale, const PosPrinter& printer, std::optional<int> orderNo) const;
    QByteArray purchaseDocument(const Buy& purchase, const PosPrinter& printer) const;
    // The kitchen tickets of a sale: per printer address (in filing order) the category id with
    // its lines, from the printers that list categories.
    using KitchenJob = std::pair<QString, std::vector<std::pair<QString, std::vector<SellItem>>>>;
    static std::vector<KitchenJob> kitchenJobs(const std::vector<SellItem>& lines, const std::vector<PosPrinter>& printers);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> printOnPrimary(QByteArray pdf, PosPrinter printer, QString jobName = QStringLiteral("invoice"));
    QCoro::Task<int> printKitchenTickets(Sell sale, QString orderType, std::optional<int> orderNo,
                                         QHash<QString, QString> addNames);
    void showPrintFailure(const QString& printerName, const platform::PrintOutcome& outcome) const;
    void showDocumentFailure(const QString& title, const char* operation, const std::exception& error) const;
    std::optional<PosPrinter> primaryPrinterOrAlert(const QString& title) const;
    void loadAssets();
    void readSettings();
    void storeQuicks();

    DatabaseService* _database = nullptr;
    LocalShared* _settings = nullptr;
    LocaleController* _locale = nullptr;
    bool _isCategorized = false;
    InvoiceOptionsDetails _invoiceOptions;
    QStringList _quicks;
    std::optional<QString> _pendingImportFile;
    bool _hasFees = false;
    QByteArray _font;
    std::optional<QByteArray> _boldFont;
    QString _currency;
    std::shared_ptr<SellGateway> _sellGateway;
    PosServerControl _posServer;
    WaiterServer* _waiterServer = nullptr;
    quint64 _feeCallback = 0;
};

}  // namespace korvi
