/*
 * Lists the stored printers and carries out the actions on them, reporting each outcome as a page
 * message. The records live in a vector that load() replaces, and actions look them up by id, so
 * pointers into it are short-lived. Setting the primary printer and deleting both write to the
 * database first and then reload, rather than patching the list in memory. Categories are cached
 * to name the chips and are handed to the form, which receives its own copy of the printer.
 */
#include "korvi_pos/screens/settings/printers_settings_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/printer_form_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

namespace korvi {

namespace {
// The reason follows the translated text as it was thrown: "Error deleting printer: disk full",
// for example.
QString withReason(const char* key, const QString& english, const std::exception& e) {
    return logicText(key, english) + QStringLiteral(": ") + QString::fromUtf8(e.what());
}
}  // namespace

PrintersSettingsState::PrintersSettingsState(QObject* parent) : SettingsPageState(parent) {}

void PrintersSettingsState::load() {
    if (!database()) return;
    _loading = true;
    Q_EMIT printersChanged();
    try {
        // Read into a local first and moved into place after the categories are there too, so a
        // failure in either read leaves the shown list untouched.
        std::vector<PosPrinter> printers = database()->posPrinterHelper->findPosPrinters();
        // A filled cache is not read again, so categories changed later do not appear in this
        // object; an empty one is retried on each load.
        if (_categories.empty()) _categories = database()->categoryHelper->findCategories();
        _printers = std::move(printers);
    } catch (const std::exception& e) {
        // The list on screen stays as it was.
        appLogError(QStringLiteral("printersSettings.load"), QString::fromUtf8(e.what()));
    }
    _loading = false;
    Q_EMIT printersChanged();
}

QVariantList PrintersSettingsState::printers() const {
    QVariantList list;
    for (const PosPrinter& p : _printers)
        list << QVariantMap{{QStringLiteral("id"), p.id.value_or(QString())},
                            {QStringLiteral("name"), p.name},
                            {QStringLiteral("address"), p.address},
                            {QStringLiteral("type"), p.type},
                            {QStringLiteral("isPrimary"), p.isPrimary},
                            {QStringLiteral("chips"), PrinterFormState::chipNames(p.categories, _categories)}};
    return list;
}

// The pointer refers to an element of _printers and dangles once load() replaces the vector. Copy
// what is needed before reloading or suspending. A record without an id matches nothing, not even
// an empty id.
const PosPrinter* PrintersSettingsState::find(const QString& id) const {
    for (const PosPrinter& p : _printers)
        if (p.id == id) return &p;
    return nullptr;
}

bool PrintersSettingsState::setPrimary(const QString& id) {
    const PosPrinter* printer = find(id);
    if (!printer || !database()) return false;
    // Copied so that the success message does not depend on the pointer into the list.
    const QString name = printer->name;
    try {
        // Failure comes in two forms: a false result gives the plain message, while an exception
        // adds its reason. Neither reloads the list.
        if (!database()->posPrinterHelper->setPrimaryPrinter(id)) {
            report(logicText("errorSettingPrimary", QStringLiteral("Error setting primary printer")), QStringLiteral("error"));
            return false;
        }
    } catch (const std::exception& e) {
        report(withReason("errorSettingPrimary", QStringLiteral("Error setting primary printer"), e), QStringLiteral("error"));
        return false;
    }
    report(name + QLatin1Char(' ') + logicText("setPrimarySuccess", QStringLiteral("set as primary printer")), QStringLiteral("success"));
    // Reading everything again lets the flags of the other printers follow the stored state as
    // well.
    load();
    return true;
}

bool PrintersSettingsState::deletePrinter(const QString& id) {
    const PosPrinter* printer = find(id);
    if (!printer || !database()) return false;
    try {
        // The record is passed straight from the list, so the reload has to wait until this call
        // is over.
        database()->posPrinterHelper->deletePosPrinter(*printer);
    } catch (const std::exception& e) {
        report(withReason("errorDeletingPrinter", QStringLiteral("Error deleting printer"), e), QStringLiteral("error"));
        return false;
    }
    report(logicText("printerDeletedSuccessfully", QStringLiteral("Printer deleted successfully")), QStringLiteral("success"));
    load();
    return true;
}

// The id is taken by value because a coroutine does not extend the life of a referenced argument
// across a suspension. The address is copied for a similar reason: a load() during the wait would
// invalidate the record.
QCoro::Task<bool> PrintersSettingsState::runTest(QString id) {
    const PosPrinter* printer = find(id);
    // An empty address would make the provider print on the primary printer instead.
    const QString address = printer ? printer->address.trimmed() : QString();
    QPointer<PrintersSettingsState> self(this);
    bool printed = false;
    // An unknown id, a blank address or a missing provider skips printing and ends in the same
    // failure message as a failed print.
    if (!address.isEmpty() && provider()) {
        auto printing = provider()->testPrinter(address);
        printed = co_await printing;
    }
    // The page may be gone after the wait, and reporting would then touch a destroyed object.
    if (!self) co_return printed;
    if (printed) report(logicText("printerTestSuccessful", QStringLiteral("Printer test successful")), QStringLiteral("success"));
    else report(logicText("printerTestFailed", QStringLiteral("Printer test failed")), QStringLiteral("error"));
    co_return printed;
}

void PrintersSettingsState::testPrinter(const QString& id) { QCoro::connect(runTest(id), this, [](bool) {}); }

QObject* PrintersSettingsState::newForm(const QString& id) {
    // Covers a load() that failed or found no categories. If this read throws, the operator sees
    // the reason and the form still opens, without categories to choose from.
    if (_categories.empty() && database()) {
        try {
            _categories = database()->categoryHelper->findCategories();
        } catch (const std::exception& e) {
            report(withReason("errorLoadingCategories", QStringLiteral("Error loading categories"), e), QStringLiteral("error"));
        }
    }
    std::optional<PosPrinter> printer;
    // The form works on a copy, so its edits do not show in the list before a reload. An id that
    // matches no record also leads to a form for a new printer.
    if (const PosPrinter* found = find(id)) printer = *found;
    auto* form = new PrinterFormState(printer, _categories);
    form->setProvider(provider());
    // The form needs this list to resolve the stored address; with an empty list its validation
    // refuses to save.
    form->setInstalledPrinters(installedPrinters());
    return form;
}

QStringList PrintersSettingsState::installedPrinters() const {
    // The operating system's printers come from the host's printing plugin; without the host
    // (a test without the plugin) there are none.
    QQmlEngine* engine = qmlEngine(this);
    // qmlTypeId() returns a negative value when the type is not registered, so the singleton is
    // requested only for a valid id.
    const int type = qmlTypeId("Korvi.Platform", 1, 0, "Printing");
    QObject* plugin = engine && type >= 0 ? engine->singletonInstance<QObject*>(type) : nullptr;
    QStringList names;
    // Called by name through the meta-object system, which avoids a compile-time dependency on the
    // plugin; if the call fails, the list stays empty.
    if (plugin) QMetaObject::invokeMethod(plugin, "printers", Q_RETURN_ARG(QStringList, names));
    return names;
}

// The name goes between quotation marks: Kitchen gives 'Are you sure you want to delete
// "Kitchen"?'.
QString PrintersSettingsState::deleteQuestion(const QString& name) const {
    return logicText("confirmDelete", QStringLiteral("Are you sure you want to delete")) + QStringLiteral(" \"") + name +
           QStringLiteral("\"?");
}

}  // namespace korvi
