/*
 * Holds the program's shared state on top of one database service and one settings store, and
 * turns sales, purchases and journal entries into PDFs for the printers. init() has to run first:
 * it binds both stores, registers the listeners and loads fonts and settings, and
 * databaseService() throws until then. The setters for user, session and settings write the value
 * and then emit changed, which tells the views to read again. Printing a sale goes in stages:
 * choose the printer, build the document, advance the order number, send the receipt, then send
 * the kitchen tickets. A failed build or print ends as a log entry, a notice or a false result.
 */
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/services/lan/waiter_server.h"

#include "korvi_pos/providers/print_dispatch.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/sales/sell_tab.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <cmath>

namespace korvi {

namespace {

constexpr const char* kRegularFont = ":/assets/fonts/NotoSansArabic-Regular.ttf";
constexpr const char* kBoldFont = ":/assets/fonts/NotoSansArabic-Bold.ttf";
constexpr const char* kCurrencyImage = ":/assets/currency.svg";
const QColor kKitchenNoticeColour(0xEF, 0x6C, 0x00);
constexpr int kKitchenNoticeMs = 5000;

// Throws instead of returning empty bytes, so the caller decides whether an asset is required;
// loadAssets() tolerates a failure for the bold font only.
QByteArray readAsset(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) throw AssetLoadError(std::string("cannot read ") + path);
    return file.readAll();
}

QString salesTitle() { return logicText("sales", QStringLiteral("Sales")); }

}  // namespace

AppProvider::AppProvider(QObject* parent) : QObject(parent) {}

AppProvider::~AppProvider() {
    // The registered callback captures this object, so it has to be removed before the object is
    // gone. Without init() there is no database pointer and nothing to remove. Since isOpen() is
    // asked here, the database service must outlive the provider.
    if (_database && _feeCallback && _database->isOpen())
        _database->databaseListener().unregisterUIUpdateCallback(QStringLiteral("fee_definitions"), _feeCallback);
}

// Keeps only the addresses of its arguments, so the database, the settings and the locale
// controller must outlive the provider. A null locale is accepted; setLocale() then writes the
// setting itself. An unreadable regular font or currency image makes loadAssets() throw out of
// this call.
AppProvider& AppProvider::init(DatabaseService& database, LocalShared& settings, LocaleController* locale) {
    _database = &database;
    _settings = &settings;
    _locale = locale;
    DatabaseListener& listener = database.databaseListener();
    // Device-row updates only refresh the screens from here on.
    listener.onRemoteCommandsApplied = [this](const Json&) { Q_EMIT changed(); };
    listener.onDeviceUpdated = [this](const Device&) { Q_EMIT changed(); };
    _feeCallback = listener.registerUIUpdateCallback(QStringLiteral("fee_definitions"), [this] { refreshHasFees(); });
    // The first fee check waits for the event loop, so init() returns without running the query,
    // and objects connected right after init() still receive the signal it may emit.
    QTimer::singleShot(0, this, [this] { refreshHasFees(); });
    loadAssets();
    readSettings();
    return *this;
}

void AppProvider::loadAssets() {
    _font = readAsset(kRegularFont);
    // The bold face is optional. Resetting it also drops a face from an earlier load, and the
    // purchase and journal A4 documents then use the regular font.
    try {
        _boldFont = readAsset(kBoldFont);
    } catch (const AssetLoadError&) {
        _boldFont.reset();
    }
    _currency = QString::fromLatin1(readAsset(kCurrencyImage));
    // The searched text is 39 characters long with its line break, which is the count removed
    // below. A declaration spelled differently, or followed by another kind of line ending, is not
    // found and the image text stays whole.
    const int declaration = _currency.indexOf(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    if (declaration >= 0) _currency.remove(declaration, 39);
}

void AppProvider::readSettings() {
    _isCategorized = _settings->getBool(QStringLiteral("isCategorized")).value_or(false);
    _invoiceOptions = InvoiceOptionsDetails::load(*_settings);
    _quicks.clear();
    // Splitting an empty string would give a list holding one empty entry, so an empty setting
    // leaves the list empty. A stored "5,10,50" becomes three entries.
    if (const auto stored = _settings->getString(QStringLiteral("quicks")); stored && !stored->isEmpty())
        _quicks = stored->split(QLatin1Char(','));
}

void AppProvider::setUser(const std::optional<User>& user) {
    // A linked terminal's shift lives on the primary: no local cashier session is opened for its
    // user. (A terminal flag without a primary runs the full program, with its own shifts.)
    const auto& row = device();
    if (row && row->posTerminalMode && row->primaryHost && !row->primaryHost->isEmpty()) databaseService().user = user;
    else databaseService().setUser(user);
    Q_EMIT changed();
}

void AppProvider::setSession(const Session& session) {
    databaseService().setSession(session);
    Q_EMIT changed();
}

void AppProvider::setDeviceMode(const QString& mode) {
    _settings->setString(QStringLiteral("deviceMode"), mode);
    Q_EMIT changed();
}

void AppProvider::setLocale(const QString& code) {
    // With a controller the change is handed to it; without one only the stored code changes,
    // which is also what locale() reads.
    if (_locale) _locale->setLocale(code);
    else _settings->setString(QStringLiteral("locale"), code);
    Q_EMIT changed();
}

std::optional<QString> AppProvider::locale() const { return _settings->getString(QStringLiteral("locale")); }

void AppProvider::setIsCategorized(bool categorized) {
    _isCategorized = categorized;
    _settings->setBool(QStringLiteral("isCategorized"), categorized);
    Q_EMIT changed();
}

void AppProvider::setInvoiceOptions(const InvoiceOptionsDetails& options) {
    options.save(*_settings);
    _invoiceOptions = options;
    Q_EMIT changed();
}

void AppProvider::setPosServerEnabled(bool enabled) {
    _settings->setBool(QStringLiteral("posServerEnabled"), enabled);
    // The choice is already stored, whatever the device's role. The server starts only on a
    // primary; switching off, or switching on anywhere else, takes the stop branch. Either hook
    // may be unset and is then skipped. A non-empty text from start means failure: it is logged
    // and the setting stays on.
    if (enabled && isPrimary()) {
        if (_posServer.start) {
            const QString error = _posServer.start();
            if (!error.isEmpty()) qWarning().noquote() << QStringLiteral("[AppProvider] Failed to start primary server: ") + error;
        }
    } else if (_posServer.stop) {
        _posServer.stop();
    }
    Q_EMIT changed();
}

WaiterServer& AppProvider::waiterServer() {
    // Built on first use with this object as its parent, so its lifetime ends with the provider's.
    // The first call needs init() to have run, because databaseService() throws before that.
    if (!_waiterServer) _waiterServer = new WaiterServer(databaseService(), this);
    return *_waiterServer;
}

void AppProvider::storeQuicks() { _settings->setString(QStringLiteral("quicks"), _quicks.join(QLatin1Char(','))); }

void AppProvider::addQuick(const QString& amount) {
    // Duplicates are compared as text, so "5" and "05" count as two entries. A duplicate neither
    // writes the setting nor emits the signal.
    if (_quicks.contains(amount)) return;
    _quicks << amount;
    storeQuicks();
    Q_EMIT changed();
}

void AppProvider::removeQuick(const QString& amount) {
    if (!_quicks.removeOne(amount)) return;
    storeQuicks();
    Q_EMIT changed();
}

QStringList AppProvider::quicks() const {
    // Sorts a copy by number, so the stored order stays as entered: 100, 20, 5 come out as 5, 20,
    // 100, where sorting as text would give 100, 20, 5. Text that is not a whole number counts as
    // 0 and so comes before positive amounts; equal values keep the order of entry.
    QStringList sorted = _quicks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    return sorted;
}

void AppProvider::setPendingImportFile(const QString& path) {
    _pendingImportFile = path;
    Q_EMIT changed();
}

void AppProvider::clearPendingImportFile() {
    _pendingImportFile.reset();
    Q_EMIT changed();
}

void AppProvider::refreshHasFees() {
    try {
        const bool has = !databaseService().feeHelper->findFees(true).empty();
        // Emits only when the answer flips. Adding a second fee, for example, leaves the flag true
        // and causes no refresh from here.
        if (has == _hasFees) return;
        _hasFees = has;
        Q_EMIT changed();
    } catch (const std::exception&) {
        // A failed check leaves the flag as it was.
    }
}

// Turns use before init() into a logic_error instead of a null dereference. The const covers the
// pointer and not the service, so const methods still reach a service they can change.
DatabaseService& AppProvider::databaseService() const {
    if (!_database) throw std::logic_error("AppProvider used before init");
    return *_database;
}

// These four hand out references to the service's own fields, whose content changes with the
// service. Copy a value that has to stay the same across a co_await.
const std::optional<Device>& AppProvider::device() const { return databaseService().device; }
const std::optional<User>& AppProvider::user() const { return databaseService().user; }
const std::optional<Session>& AppProvider::session() const { return databaseService().session; }
const std::optional<QByteArray>& AppProvider::logo() const { return databaseService().logo; }

std::optional<QString> AppProvider::deviceMode() const { return _settings->getString(QStringLiteral("deviceMode")); }

// Looks at the flag alone, while setUser() also asks for a primary's host. A device with the flag
// and no host is a terminal here but still gets a local cashier session there.
bool AppProvider::isPosTerminalRuntime() const { return device() && device()->posTerminalMode; }

// Counts as enabled until the setting has been written once.
bool AppProvider::posServerEnabled() const { return _settings->getBool(QStringLiteral("posServerEnabled")).value_or(true); }

namespace {
// Returns a copy, so the caller holds no pointer into the service's account list; an unknown
// number gives none.
std::optional<Account> controlAccount(const DatabaseService& database, const QString& number) {
    if (const Account* account = database.accounts.findByNo(number)) return *account;
    return std::nullopt;
}
}  // namespace

std::optional<Account> AppProvider::customers() const { return controlAccount(databaseService(), QStringLiteral("125")); }

std::optional<Account> AppProvider::suppliers() const { return controlAccount(databaseService(), QStringLiteral("211")); }

// The first flagged printer in list order wins. It is returned as a copy, so a print coroutine can
// keep it while suspended even if the printer list changes.
std::optional<PosPrinter> AppProvider::primaryPrinter() const {
    for (const PosPrinter& p : databaseService().printers)
        if (p.isPrimary) return p;
    return std::nullopt;
}

double AppProvider::vatRate() const {
    // Tests the pointer itself instead of calling device(), which throws before init(); until a
    // device row exists the default rate applies.
    if (!_database || !_database->device) return SellTab::kDefaultVatRate;
    return _database->device->taxPerc;
}

SellGateway& AppProvider::sellGateway() {
    // Sales are stored locally unless setSellGateway() has put another gateway in place before
    // this call.
    if (!_sellGateway) _sellGateway = std::make_shared<LocalSellGateway>(databaseService());
    return *_sellGateway;
}

// Passing null brings the local gateway back at the next sellGateway() call. A reference obtained
// earlier from sellGateway() does not keep the replaced gateway alive.
void AppProvider::setSellGateway(std::shared_ptr<SellGateway> gateway) { _sellGateway = std::move(gateway); }

QMarginsF AppProvider::saleMargins(const PosPrinter& printer) { return InvoiceA4::marginsFromPrinter(printer, kA4SaleMarginPt); }

// Groups the lines by category, then gives each printer the groups it lists, in the order of its
// own list. With Soup in Food and Tea in Drinks, a printer listing Food gets Soup, and one listing
// Drinks and Food gets Tea, then Soup. A category listed by two printers goes to both, and a line
// whose category no printer lists gets no ticket.
std::vector<AppProvider::KitchenJob> AppProvider::kitchenJobs(const std::vector<SellItem>& lines,
                                                            const std::vector<PosPrinter>& printers) {
    QHash<QString, std::vector<SellItem>> byCategory;
    for (const SellItem& line : lines) byCategory[line.category].push_back(line);
    std::vector<KitchenJob> jobs;
    for (const PosPrinter& printer : printers) {
        if (printer.categories.isEmpty()) continue;
        KitchenJob job{printer.address, {}};
        for (const QString& category : printer.categories)
            if (auto it = byCategory.constFind(category); it != byCategory.constEnd()) job.second.emplace_back(category, *it);
        if (job.second.empty()) continue;
        // Keeps one job per address. A later record replaces the earlier groups instead of adding
        // to them, but a later record without matching lines was skipped above and replaces
        // nothing.
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const KitchenJob& j) { return j.first == printer.address; });
        if (same != jobs.end()) same->second = std::move(job.second);  // the later record wins, in the earlier place
        else jobs.push_back(std::move(job));
    }
    return jobs;
}

// For actions where the user must learn that no printer is set. printFile() and printPdfBytes()
// call primaryPrinter() directly and return false without an alert.
std::optional<PosPrinter> AppProvider::primaryPrinterOrAlert(const QString& title) const {
    std::optional<PosPrinter> printer = primaryPrinter();
    if (!printer)
        AlertStack::instance().showAlert({title, logicText("noPrinterConfigured", QStringLiteral("No printer configured"))}, true);
    return printer;
}

void AppProvider::showDocumentFailure(const QString& title, const char* operation, const std::exception& error) const {
    // The exact error text goes to the log only; the user sees a general message under the
    // document's title.
    appLogError(QString::fromLatin1(operation), QString::fromUtf8(error.what()));
    AlertStack::instance().showAlert({title, logicText("errorGenerating", QStringLiteral("Error generating"))}, true);
}

void AppProvider::showPrintFailure(const QString& printerName, const platform::PrintOutcome& outcome) const {
    // The exit code and error text are kept for the log, while the alert names just the printer.
    appLogError(QStringLiteral("print"), QStringLiteral("%1: exit=%2 %3").arg(printerName).arg(outcome.exitCode).arg(outcome.error));
    AlertStack::instance().showAlert(
        {salesTitle(), logicText("printFailedOnPrinter", QStringLiteral("Printing failed on printer ") + printerName, {printerName})},
        true);
}

// Prints on whichever printer it is handed; the callers choose the primary one. The arguments are
// taken by value because the coroutine can still be suspended after the caller's own variables are
// gone.
QCoro::Task<bool> AppProvider::printOnPrimary(QByteArray pdf, PosPrinter printer, QString jobName) {
    const platform::PrintOutcome outcome = co_await printPdfCopy(std::move(pdf), printer.address, this, jobName);
    if (!outcome.printed) showPrintFailure(printer.address, outcome);
    co_return outcome.printed;
}

QString AppProvider::saleQr(const Sell& sale) const {
    // Checked before anything else, since sellerOf() and the lines below dereference the device.
    if (!device()) throw std::runtime_error("Device not initialized");
    // A sale a primary stored for this terminal: the primary's e-invoice, else the primary as seller.
    if (sale.primaryQr && !sale.primaryQr->isEmpty()) return *sale.primaryQr;
    // Without a QR from the primary, the code is built from the seller that sellerOf() reads out
    // of the sale, so it names the same seller as the printed header.
    if (sale.primarySeller) {
        const DocShop seller = sellerOf(sale);
        return TlvUtil::generate(seller.shopName, sale.createdAt, seller.taxNo.value_or(QString()), sale.tax, sale.total);
    }
    // The e-invoice stored for the sale is what the tax authority holds: its QR is the one to print.
    if (sale.id)
        if (const QString stored = databaseService().zatcaInvoices().qrOf(*sale.id); !stored.isEmpty()) return stored;
    const Device& shop = *device();
    // No result and an empty result both lead to the plain seller QR below. There a return stored
    // with tax -15 and total -115 is encoded as 15 and 115.
    QString qr = TlvUtil::generateZatcaQr(shop, sale).value_or(QString());
    // A return is stored with negative money and prints its figures as positive: its QR reads as printed.
    if (qr.isEmpty())
        qr = TlvUtil::generate(shop.shopName, sale.createdAt, shop.taxNo.value_or(QString()), std::fabs(sale.tax), std::fabs(sale.total));
    return qr;
}

DocShop AppProvider::sellerOf(const Sell& sale) const {
    // Requires a device row and does not test for it; callers must have done so, as saleQr() does.
    DocShop shop = DocShop::of(*device());
    if (!sale.primarySeller || !sale.primarySeller->is_object()) return shop;
    // The sale is the primary's: its name, VAT number, address and rate are the seller's.
    const Json& seller = *sale.primarySeller;
    // Gives none for a missing key and for a value that is not a string, such as null or a number,
    // where a direct conversion would throw.
    auto text = [&seller](const char* key) -> std::optional<QString> {
        const auto found = seller.find(key);
        if (found == seller.end() || !found->is_string()) return std::nullopt;
        return qstr(*found);
    };
    // Missing fields overwrite the device's values with an empty name or none, so this shop's VAT
    // number or address never appears under the primary's sale. Only the rate keeps the device's
    // value when the sale carries no number for it.
    shop.shopName = text("shopName").value_or(QString());
    shop.taxNo = text("taxNo");
    shop.address = text("address");
    if (const auto rate = seller.find("taxPerc"); rate != seller.end() && rate->is_number()) shop.taxPerc = rate->get<double>();
    return shop;
}

QByteArray AppProvider::saleDocument(const Sell& sale, const PosPrinter& printer, std::optional<int> orderNo) const {
    // Must come before sellerOf(): saleQr() throws when there is no device row, which sellerOf()
    // would dereference.
    const QString qr = saleQr(sale);
    const DocShop shop = sellerOf(sale);
    std::optional<QString> phone;
    // Only the 80 layout below uses the phone. A sale without a customer, or with one whose
    // account is not found, prints without it.
    if (sale.customer && !sale.customer->isEmpty())
        if (auto account = databaseService().accountHelper->findAccount(*sale.customer)) phone = account->phone;
    const QHash<QString, QString> addNames = databaseService().itemHelper->addNamesById();
    // The test is for "A4" exactly; every other printer type gets the 80 layout, the only one of
    // the two that is given the order number.
    return printer.type == QLatin1String("A4")
               ? InvoiceA4::buildSellPdfBytes(_boldFont, shop, addNames, _font, logo(), saleMargins(printer), qr, DocSale::of(sale))
               : Invoice80::buildSellPdf(_currency, phone, shop, addNames, _font, logo(),
                                         _invoiceOptions.orderNoEnabled, qr, DocSale::of(sale), orderNo);
}

QCoro::Task<bool> AppProvider::printSell(Sell sale, QString orderType) {
    const std::optional<PosPrinter> printer = primaryPrinterOrAlert(salesTitle());
    if (!printer) co_return false;
    QByteArray pdf;
    QHash<QString, QString> addNames;
    std::optional<int> orderNo;
    // The database reads and the PDF build come before the counter moves, so a sale whose document
    // fails uses up no order number.
    try {
        if (_invoiceOptions.orderNoEnabled) orderNo = int(_invoiceOptions.orderNoCounter);
        pdf = saleDocument(sale, *printer, orderNo);
        addNames = databaseService().itemHelper->addNamesById();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("printSell"), QString::fromUtf8(e.what()));
        AlertStack::instance().showAlert({salesTitle(), QString::fromUtf8(e.what())}, true);
        co_return false;
    }
    // The number is the sale's from here on, whatever the printers do.
    if (orderNo) {
        // With the counter at 41 this sale prints 41 and 42 is stored. This happens before the
        // first co_await, so a second sale printed while this one waits for the printer already
        // takes 42.
        InvoiceOptionsDetails next = _invoiceOptions;
        next.orderNoCounter = _invoiceOptions.orderNoCounter + 1;
        setInvoiceOptions(next);
    }
    const bool printed = co_await printOnPrimary(std::move(pdf), *printer);
    // Kitchen tickets go out even when the receipt failed, and the result returned below speaks
    // for the receipt alone. The setting is read after the wait, so a change made in the meantime
    // counts.
    if (_invoiceOptions.kitchenPrintEnabled) co_await printKitchenTickets(sale, orderType, orderNo, addNames);
    co_return printed;
}

QByteArray AppProvider::purchaseDocument(const Buy& purchase, const PosPrinter& printer) const {
    // Throws instead of alerting; printPurchases() catches it and shows the failure.
    if (!device()) throw std::runtime_error("Device not initialized");
    const Device& shop = *device();
    // The shop's own name, VAT number and figures: the purchase is the shop's record.
    const QString qr = TlvUtil::purchaseQr(shop, purchase);
    if (printer.type == QLatin1String("A4"))
        return InvoiceA4::buildBuyPdfBytes(purchase, shop, _boldFont.value_or(_font), logo(),
                                           InvoiceA4::marginsFromPrinter(printer, InvoiceA4::kA4PurchaseMarginPt), qr);
    return Invoice80::buildBuyPdf(purchase, _currency, shop, _font, logo(), qr);
}

QCoro::Task<bool> AppProvider::printPurchases(Buy purchase) {
    const QString title = logicText("purchases", QStringLiteral("Purchases"));
    const std::optional<PosPrinter> printer = primaryPrinterOrAlert(title);
    if (!printer) co_return false;
    QByteArray pdf;
    try {
        pdf = purchaseDocument(purchase, *printer);
    } catch (const std::exception& e) {
        showDocumentFailure(title, "printPurchases", e);
        co_return false;
    }
    co_return co_await printOnPrimary(std::move(pdf), *printer);
}

// Returns the path of the written file, or an empty string when building or writing failed. The
// outcome of the printing does not change the result.
QCoro::Task<QString> AppProvider::renderJournalEntry(JournalEntry entry, bool print, QString typeLabel,
                                                     std::optional<QString> sourceRefLabel) {
    QByteArray pdf;
    QString path;
    try {
        if (!device()) throw std::runtime_error("Device not initialized");
        pdf = InvoiceA4::buildJournalEntryPdf(*device(), entry, _boldFont.value_or(_font), logo(), sourceRefLabel, typeLabel);
        // Writes the file before the bytes are moved to the printer below, so the document exists
        // even if the printing fails.
        path = doc::writeDocumentFile(InvoiceA4::journalEntryFileName(entry.serialNo), pdf);
    } catch (const std::exception& e) {
        showDocumentFailure(logicText("journalEntryShort", QStringLiteral("Entry")), "renderJournalEntry", e);
        co_return QString();
    }
    // Without a primary printer this step is skipped silently, and the caller still gets the file.
    if (print)
        if (const std::optional<PosPrinter> printer = primaryPrinter())
            co_await printOnPrimary(std::move(pdf), *printer, QStringLiteral("journal_entry"));
    co_return path;
}

// Returns how many addresses failed, 0 also when there was nothing to print.
QCoro::Task<int> AppProvider::printKitchenTickets(Sell sale, QString orderType, std::optional<int> orderNo,
                                                 QHash<QString, QString> addNames) {
    int failed = 0;
    // The loop owns the job list for its whole run, and the jobs hold copies of addresses and
    // lines. They stay valid across each co_await, even if the printers are edited meanwhile.
    for (const KitchenJob& job : kitchenJobs(sale.items, databaseService().printers)) {
        const QString& address = job.first;
        // The try block sits inside the loop so that one failing printer is counted and the next
        // one still gets its ticket.
        try {
            if (!device()) throw std::runtime_error("Device not initialized");
            Invoice80::KitchenLines lines;
            for (const auto& [category, items] : job.second) {
                std::vector<DocSaleLine> docLines;
                for (const SellItem& item : items) docLines.push_back(DocSaleLine::of(item));
                lines.emplace_back(category, std::move(docLines));
            }
            QByteArray ticket = Invoice80::buildKitchenOrderPdf(sale.customerName, DocShop::of(*device()), addNames, _font,
                                                                lines, orderNo, orderType, sale.tableName);
            const platform::PrintOutcome outcome = co_await printPdfCopy(std::move(ticket), address, this, QStringLiteral("kitchen"));
            if (!outcome.printed) {
                ++failed;
                qWarning().noquote() << QStringLiteral("print_relay exit=%1 for %2: %3").arg(outcome.exitCode).arg(address, outcome.error);
            }
        } catch (const std::exception& e) {
            ++failed;
            qWarning().noquote() << QStringLiteral("Failed to print to printer %1: %2").arg(address, QString::fromUtf8(e.what()));
        }
    }
    // One notice covers the whole run: if two of three printers fail it shows 2, and the log holds
    // each address with its cause. Without a root message bar only the log and the returned count
    // remain.
    if (failed > 0)
        if (MessageBarModel* bar = rootMessageBar())
            bar->show(QStringLiteral("تعذر الطباعة على %1 طابعة مطبخ. تحقق من الاتصال.\nKitchen print failed on %1 printer(s). Check connection.")
                          .arg(failed),
                      QStringLiteral("warning"), kKitchenNoticeMs, kKitchenNoticeColour);
    co_return failed;
}

QCoro::Task<bool> AppProvider::printFile(QString path) {
    const std::optional<PosPrinter> printer = primaryPrinter();
    if (!printer) co_return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Nothing was sent, so -1 fills the place of the exit code and the file's own error text
        // goes to the log.
        showPrintFailure(printer->address, {false, -1, file.errorString()});
        co_return false;
    }
    // The job is named after the document ("session", "sheet_1", "statement"), not as an invoice.
    co_return co_await printOnPrimary(file.readAll(), *printer, QFileInfo(path).completeBaseName());
}

QCoro::Task<bool> AppProvider::printPdfBytes(QByteArray bytes, QString name) {
    const std::optional<PosPrinter> printer = primaryPrinter();
    if (!printer) co_return false;
    co_return co_await printOnPrimary(std::move(bytes), *printer, name);
}

// Prints on the printer the caller names, not on the one flagged as primary. A print error and an
// unreadable file both end up in the same outcome, which is reported once below.
QCoro::Task<bool> AppProvider::printBarcodeFile(QString path, QString printerName) {
    QFile file(path);
    platform::PrintOutcome outcome;
    if (file.open(QIODevice::ReadOnly)) outcome = co_await printPdfCopy(file.readAll(), printerName, this);
    else outcome.error = file.errorString();
    if (!outcome.printed) showPrintFailure(printerName, outcome);
    co_return outcome.printed;
}

QCoro::Task<bool> AppProvider::testPrinter(QString printerName) {
    // An empty name means the primary printer. The parameter is overwritten with its address, so
    // the test page, the print call and a failure report all use the same one.
    if (printerName.isEmpty()) {
        const std::optional<PosPrinter> printer = primaryPrinterOrAlert(salesTitle());
        if (!printer) co_return false;
        printerName = printer->address;
    }
    const platform::PrintOutcome outcome = co_await printPdfCopy(testPagePdf(printerName), printerName, this);
    if (!outcome.printed) showPrintFailure(printerName, outcome);
    co_return outcome.printed;
}

}  // namespace korvi
