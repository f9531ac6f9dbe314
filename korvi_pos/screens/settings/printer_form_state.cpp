/*
 * Holds the edits of one printer as plain text and flags until they are saved, and turns them into
 * a record only then. Validation fills the error fields and must pass before the record is built,
 * because the margin texts are parsed there without another check. An existing printer is copied
 * in at construction and decides whether saving updates or creates. The category choice is edited
 * in a separate object with its own copy and comes back through an explicit take step. Test
 * printing runs as a coroutine that may outlive the form.
 */
#include "korvi_pos/screens/settings/printer_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"

#include <QPointer>
#include <QVariantMap>


namespace korvi {

namespace {
QString requiredText() { return logicText("fieldRequired", QStringLiteral("Required field")); }
}  // namespace

// ---- category selection

CategorySelectionState::CategorySelectionState(std::vector<Category> categories, QStringList chosen, QObject* parent)
    : QObject(parent), _categories(std::move(categories)), _chosen(std::move(chosen)) {}

QVariantList CategorySelectionState::rows() const {
    QVariantList rows;
    for (const Category& c : _categories)
        rows << QVariantMap{{QStringLiteral("id"), c.id.value_or(QString())}, {QStringLiteral("name"), c.displayName()},
                            {QStringLiteral("chosen"), _chosen.contains(c.id.value_or(QString()))}};
    return rows;
}

void CategorySelectionState::toggle(const QString& id) {
    if (!_chosen.removeOne(id)) _chosen << id;
    Q_EMIT changed();
}

// ---- form

PrinterFormState::PrinterFormState(std::optional<PosPrinter> printer, std::vector<Category> categories, QObject* parent)
    : SettingsPageState(parent), _original(std::move(printer)), _allCategories(std::move(categories)) {
    // A new printer keeps the member defaults: 80mm type, not primary, no categories and four
    // blank margins.
    if (!_original) return;
    _name = _original->name;
    _address = _original->address;
    _type = _original->type;
    _primary = _original->isPrimary;
    _categories = _original->categories;
    // The order top, right, bottom, left is shared by setMargin(), the error list and record();
    // changing it in one place would swap sides in the stored printer.
    _margins = {mmText(_original->marginTopMm), mmText(_original->marginRightMm), mmText(_original->marginBottomMm),
                mmText(_original->marginLeftMm)};
}

// Returning early on an equal value avoids needless signals from a two-way binding. An error
// already shown stays until the next validate().
void PrinterFormState::setName(const QString& name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT changed();
}

void PrinterFormState::setType(const QString& type) {
    if (type == _type) return;
    _type = type;
    Q_EMIT changed();
}

// An unchanged value is not filtered out, so setting the same flag again also empties the
// categories.
void PrinterFormState::setPrimary(bool primary) {
    _primary = primary;
    _categories.clear();
    Q_EMIT changed();
}

QStringList PrinterFormState::margins() const { return {_margins[0], _margins[1], _margins[2], _margins[3]}; }

// One entry for each side, in the order of margins(), with an empty string where the side is
// valid.
QStringList PrinterFormState::marginErrors() const {
    QStringList errors;
    for (bool invalid : _marginInvalid) errors << (invalid ? QString::fromUtf8(kInvalidMargin) : QString());
    return errors;
}

QStringList PrinterFormState::categoryChips() const { return chipNames(_categories, _allCategories); }

QString PrinterFormState::categoriesSummary() const {
    if (_categories.isEmpty()) return logicText("noCategoriesSelected", QStringLiteral("No categories selected"));
    return logicCountText("categoriesSelectedCount", _categories.size(), QStringLiteral("%1 category selected"),
                          QStringLiteral("%1 categories selected"));
}

// The address itself is left alone, but addressIndex() is worked out against the new list. A
// stored address that is not in it gives -1, and validate() then asks for a printer.
void PrinterFormState::setInstalledPrinters(const QStringList& printers) {
    _installed = printers;
    Q_EMIT changed();
}

void PrinterFormState::chooseAddress(int index) {
    if (index < 0 || index >= _installed.size()) return;
    _address = _installed[index];
    _addressError.clear();
    Q_EMIT changed();
}

void PrinterFormState::setMargin(int side, const QString& text) {
    // The range check comes first because the index is cast to an unsigned type afterwards.
    if (side < 0 || side > 3 || _margins[std::size_t(side)] == text) return;
    _margins[std::size_t(side)] = text;
    Q_EMIT changed();
}

std::optional<double> PrinterFormState::parseMm(const QString& text) { return settings_numbers::read(text); }

bool PrinterFormState::isValidMargin(const QString& text) {
    // Blank means no margin and is accepted. Otherwise the text must read as a number from 0 to 50
    // inclusive: 50 passes, while 50.5, -1 and unreadable text fail.
    if (text.trimmed().isEmpty()) return true;
    const std::optional<double> mm = parseMm(text);
    return mm && *mm >= 0 && *mm <= kMaxMarginMm;
}

QString PrinterFormState::mmText(const std::optional<double>& mm) { return mm ? settings_numbers::text(*mm) : QString(); }

QStringList PrinterFormState::chipNames(const QStringList& ids, const std::vector<Category>& categories) {
    QStringList names;
    // Fewer than three ids are fine, as mid() stops at the end. An unknown id still takes up a
    // place with an empty name, so five ids with the second unknown give three entries, the middle
    // one empty.
    for (const QString& id : ids.mid(0, 3)) {
        const auto it = std::find_if(categories.begin(), categories.end(), [&](const Category& c) { return c.id == id; });
        names << (it == categories.end() ? QString() : it->displayName());
    }
    return names;
}

bool PrinterFormState::validate() {
    _nameError = _name.trimmed().isEmpty() ? requiredText() : QString();
    // The address must match an installed printer exactly; text alone is not enough.
    _addressError = addressIndex() < 0 ? requiredText() : QString();
    bool valid = _nameError.isEmpty() && _addressError.isEmpty();
    for (std::size_t i = 0; i < 4; ++i) {
        // Margins count for A4 alone. With another type the flags are cleared, so bad text left in
        // a margin field does not block saving.
        _marginInvalid[i] = _type == QLatin1String("A4") && !isValidMargin(_margins[i]);
        // The loop goes on after a bad side so that each wrong margin is marked in one pass.
        valid = valid && !_marginInvalid[i];
    }
    Q_EMIT changed();
    return valid;
}

PosPrinter PrinterFormState::record() const {
    PosPrinter p;
    // Editing keeps the stored id, which the update relies on to name the same printer. Without
    // one, each call generates a new id, so a retried creation does not reuse the previous one.
    p.id = _original && _original->id ? _original->id : std::optional<QString>(BsonId::generate());
    p.name = _name.trimmed();
    p.address = _address.trimmed();
    p.type = _type;
    // The form offers no field for the kind, so an existing value is carried over.
    p.kind = _original && !_original->kind.isEmpty() ? _original->kind : QStringLiteral("escpos_bt");
    p.isPrimary = _primary;
    p.categories = _categories;
    // For other types the margins stay unset, so changing a printer from A4 to 80mm and saving
    // drops its old margins.
    if (_type == QLatin1String("A4")) {
        p.marginTopMm = parseMm(_margins[0]);
        p.marginRightMm = parseMm(_margins[1]);
        p.marginBottomMm = parseMm(_margins[2]);
        p.marginLeftMm = parseMm(_margins[3]);
    }
    return p;
}

bool PrinterFormState::save() {
    // Validation runs before the database check, so field errors appear even when there is no
    // database to write to.
    if (_saving || !validate() || !database()) return false;
    _saving = true;
    Q_EMIT changed();
    try {
        PosPrinterHelper& printers = *database()->posPrinterHelper;
        const PosPrinter printer = record();
        _stored = editing() ? printers.updatePosPrinter(printer) : printers.createPosPrinter(printer);
        if (_stored) report(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("printerForm.save"), QString::fromUtf8(e.what()));
        report(logicText("errorSaving", QStringLiteral("Error saving data")), QStringLiteral("error"));
        // Clears what an earlier successful save may have left, so that the code below does not
        // announce this failed one as stored.
        _stored.reset();
    }
    // The flag drops before saved is emitted, so a handler of that signal finds the form idle.
    _saving = false;
    Q_EMIT changed();
    if (_stored) Q_EMIT saved();
    return _stored.has_value();
}

QCoro::Task<bool> PrinterFormState::runTest() {
    // Copied before the wait, so the test goes to the address chosen at the start even if the form
    // changes meanwhile.
    const QString address = _address.trimmed();
    if (address.isEmpty()) {
        report(logicText("selectPrinterAddressFirst", QStringLiteral("Please select printer address first")), QStringLiteral("warning"));
        co_return false;
    }
    if (!provider()) co_return false;
    // The form can be closed while the printer is working. The guard is checked after the wait,
    // before any member is touched; the outcome itself lives in the coroutine and can still be
    // returned.
    QPointer<PrinterFormState> self(this);
    auto printing = provider()->testPrinter(address);
    const bool printed = co_await printing;
    if (!self) co_return printed;
    if (printed) report(logicText("printerTestSuccessful", QStringLiteral("Printer test successful")), QStringLiteral("success"));
    else report(logicText("printerTestFailed", QStringLiteral("Printer test failed")), QStringLiteral("error"));
    co_return printed;
}

void PrinterFormState::test() { QCoro::connect(runTest(), this, [](bool) {}); }

// The dialog gets copies, so its toggles do not reach the form until takeCategorySelection();
// dropping the object cancels the choice.
QObject* PrinterFormState::newCategorySelection() { return new CategorySelectionState(_allCategories, _categories); }

void PrinterFormState::takeCategorySelection(QObject* selection) {
    // The cast gives null for a null or unrelated object, and the current categories are then
    // kept.
    auto* chosen = qobject_cast<CategorySelectionState*>(selection);
    if (!chosen) return;
    _categories = chosen->chosen();
    Q_EMIT changed();
}

}  // namespace korvi
