/*
 * Holds the label dialog's choices and turns them into one print job. Opening loads the units, the
 * stored printer and the stored size, then fits that size to the first unit. Changes to the unit,
 * size, dates or shown fields run through refit(), which works out the minimum size again, clamps
 * the size to it and records which fields still fit. print() builds the sheet from the same values
 * and hands it on, and the job's result comes back through finishPrint(), which ends the printing
 * state and emits `printed`.
 */
#include "korvi_pos/screens/catalog/barcode_label_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QPrinterInfo>
#include <QVariantMap>

#include <QCoroCore>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

// The upper bounds are the same for every unit, while the lower ones are members because refit()
// raises them for a unit's barcode.
constexpr int kMaxWidth = Invoice80::kLabelMaxWidthMm, kMaxHeight = Invoice80::kLabelMaxHeightMm;

// A whole number as typed, or none.
std::optional<int> wholeNumber(const QString& text) {
    // toInt() fails on an empty text, a fraction or an overflowing number, so "12.5" gives none
    // while " 12 " gives 12.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The field shows whole millimetres though the size may hold a fraction: 37.5 reads "38".
QString mmText(double mm) { return QString::number(qint64(std::round(mm))); }

}  // namespace

// Leaves the settings null; open() then takes them from the app, if there is one.
BarcodeLabelState::BarcodeLabelState(QObject* parent) : CatalogState(parent) {}

// Settings given here win over the app's own store. The pointer is not owned, so the store must
// outlive this object.
BarcodeLabelState::BarcodeLabelState(AppProvider& app, LocalShared& settings, QObject* parent)
    : CatalogState(app, parent), _settings(&settings) {}

// A source that was set replaces the system's list entirely. The address is the print system's
// name for the printer, which jobs and settings use; the description is only for display.
std::vector<BarcodeLabelState::Printer> BarcodeLabelState::installedPrinters() const {
    if (_printerSource) return _printerSource();
    std::vector<Printer> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        list.push_back({info.printerName(), name});
    }
    return list;
}

// An unknown item, a missing database or a failed load still opens the dialog, but with no units:
// the selection is then -1 and canPrint() stays false.
void BarcodeLabelState::open(const QString& itemId) {
    std::vector<ItemUnit> units;
    QString name;
    try {
        if (DatabaseService* db = database()) {
            if (const auto item = db->itemHelper->findItemById(itemId)) {
                units = item->units;
                name = item->displayName();
            }
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("barcodeLabels"), QStringLiteral("loading %1 failed: %2").arg(itemId, QString::fromUtf8(e.what())));
    }
    open(units, name);
}

// Resets everything left from an earlier opening, since the same object can be opened again.
// Copies, dates and shown fields start from fixed defaults; only the printer and the size come
// from the settings, with 50 by 25 mm when none are stored.
void BarcodeLabelState::open(const std::vector<ItemUnit>& units, const QString& itemName) {
    if (!_settings && app()) _settings = app()->settingsStore();
    _units = units;
    _itemName = itemName;
    _selected = units.empty() ? -1 : 0;
    _printer = _settings ? _settings->getString(QStringLiteral("printerAddress")) : std::nullopt;
    _width = (_settings ? _settings->getDouble(QStringLiteral("barcodeWidth")) : std::nullopt).value_or(50);
    _height = (_settings ? _settings->getDouble(QStringLiteral("barcodeHeight")) : std::nullopt).value_or(25);
    _widthText = mmText(_width);
    _heightText = mmText(_height);
    _copies = 1;
    _copiesText = QStringLiteral("1");
    _showItemName = _showPrice = true;
    _showDates = false;
    _productionDate.reset();
    _expiryDate.reset();
    // Asking the print system each redraw can take long; once per opening is enough.
    _printers = installedPrinters();
    refit();
    Q_EMIT changed();
}

// The steps depend on their order: the minimum comes first, the size is clamped to it, and only
// then can the fit be asked for the size that will really print.
void BarcodeLabelState::refit() {
    // Starting from the general minimum lets the bounds shrink again after a unit that needed more
    // room.
    _minWidth = Invoice80::kLabelMinWidthMm;
    _minHeight = Invoice80::kLabelMinHeightMm;
    _leftOut.clear();
    _printsShop = _printsName = false;
    const QByteArray font = app() ? app()->font() : QByteArray();
    // With nothing to measure, the size is still held within the general bounds and no field is
    // reported as left out.
    if (_selected < 0 || font.isEmpty() || !hasBarcode()) return setSize(_width, _height);
    const ItemUnit& unit = _units[size_t(_selected)];
    // A hidden price counts as 0, which here and in print() stands for a label without a price.
    const double price = _showPrice ? unit.price : 0;
    const QString name = _showItemName ? _itemName : QString();
    try {
        std::tie(_minWidth, _minHeight) = Invoice80::smallestLabelMm(unit.serialNo, font, price);
        setSize(_width, _height);
        // Ticking the dates is not enough: with neither date chosen there is nothing to fit or to
        // report.
        const bool dates = _showDates && (_productionDate || _expiryDate);
        // Sizes are kept in millimetres but passed in centimetres, so 50 by 25 mm goes in as 5 and
        // 2.5.
        const auto fit = Invoice80::labelFit(unit.serialNo, shopName(), dates, font, _height / 10, price, _width / 10, name);
        _printsShop = fit.shop;
        _printsName = fit.name;
        QStringList out;
        // A blank shop name is not reported, as the size is not what keeps it off the label.
        if (!shopName().trimmed().isEmpty() && !fit.shop) out << logicText("labelFieldShopName", QStringLiteral("shop name"));
        if (dates && !fit.dates) out << logicText("labelFieldDates", QStringLiteral("dates"));
        if (price > 0 && !name.trimmed().isEmpty() && !fit.name) out << logicText("labelFieldItemName", QStringLiteral("item name"));
        if (!out.isEmpty()) {
            const QString fields = out.join(QStringLiteral(", "));
            _leftOut = logicText("labelLeavesOut", QStringLiteral("This size leaves out: %1").arg(fields), {fields});
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("barcodeLabels"), QString::fromUtf8(e.what()));
        // The failure may have come before the size was clamped, so it is clamped here to whatever
        // minimum is known by then.
        setSize(_width, _height);
    }
}

// With a minimum width of 20, a width of 15 becomes 20; a value already within the bounds keeps
// its fraction.
void BarcodeLabelState::setSize(double width, double height) {
    _width = std::clamp(width, double(_minWidth), double(kMaxWidth));
    _height = std::clamp(height, double(_minHeight), double(kMaxHeight));
}

// Keeps the order of _units, so a row's index here is the one selectUnit() expects.
QVariantList BarcodeLabelState::units() const {
    QVariantList list;
    for (const ItemUnit& u : _units)
        list.append(QVariantMap{{QStringLiteral("id"), u.id.value_or(QString())},
                                {QStringLiteral("name"), u.displayName()},
                                {QStringLiteral("serialNo"), u.serialNo},
                                {QStringLiteral("priceText"), money::toFixed(u.price, 2)}});
    return list;
}

// An index outside the list is ignored, so a view that reports -1 cannot clear the choice.
void BarcodeLabelState::selectUnit(int index) {
    if (index < 0 || index >= int(_units.size())) return;
    _selected = index;
    // Another barcode may need a wider label, so the size can grow here; the texts are rewritten
    // afterwards to show it.
    refit();
    _widthText = mmText(_width);
    _heightText = mmText(_height);
    Q_EMIT changed();
}

QString BarcodeLabelState::selectedSerial() const { return _selected >= 0 ? _units[size_t(_selected)].serialNo : QString(); }

QString BarcodeLabelState::selectedPriceText() const {
    // As the label prints it.
    return _selected >= 0 ? formatCurrency(_units[size_t(_selected)].price) : QString();
}

QVariantList BarcodeLabelState::printers() const {
    QVariantList list;
    for (const Printer& p : _printers) list.append(QVariantMap{{QStringLiteral("address"), p.address}, {QStringLiteral("name"), p.name}});
    return list;
}

// The address is not checked against the installed list, and it reaches the settings only once a
// print succeeds.
void BarcodeLabelState::choosePrinter(const QString& address) {
    _printer = address;
    Q_EMIT changed();
}

int BarcodeLabelState::printerIndex() const {
    for (size_t i = 0; i < _printers.size(); ++i)
        if (_printer && _printers[i].address == *_printer) return int(i);
    return -1;
}

void BarcodeLabelState::setShowItemName(bool on) {
    _showItemName = on;
    refit();
    _widthText = mmText(_width);
    _heightText = mmText(_height);
    Q_EMIT changed();
}

// The price takes part in the minimum size, so turning it on can enlarge the label.
void BarcodeLabelState::setShowPrice(bool on) {
    _showPrice = on;
    refit();
    _widthText = mmText(_width);
    _heightText = mmText(_height);
    Q_EMIT changed();
}

void BarcodeLabelState::setShowDates(bool on) {
    _showDates = on;
    refit();
    _widthText = mmText(_width);
    _heightText = mmText(_height);
    Q_EMIT changed();
}

QString BarcodeLabelState::productionDateText() const {
    return _productionDate ? _productionDate->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString BarcodeLabelState::expiryDateText() const {
    return _expiryDate ? _expiryDate->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A typed date within the picker's range (2000-01-01 to 2100-01-01); anything else is none.
static std::optional<QDate> labelDate(const QString& iso) {
    // A date that does not exist, such as 2023-02-30, parses as invalid and so clears the field's
    // date.
    const QDate date = QDate::fromString(iso.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date < QDate(2000, 1, 1) || date > QDate(2100, 1, 1)) return std::nullopt;
    return date;
}

QString BarcodeLabelState::pickerStart(bool expiry) const {
    const std::optional<QDate>& chosen = expiry ? _expiryDate : _productionDate;
    const QDate today = QDate::currentDate();
    // The expiry start is 365 days on, not the same calendar day: from 2024-01-01, in a leap year,
    // it is 2024-12-31.
    return (chosen ? *chosen : (expiry ? today.addDays(365) : today)).toString(QStringLiteral("yyyy-MM-dd"));
}

void BarcodeLabelState::setProductionDate(const QString& iso) {
    _productionDate = labelDate(iso);
    refit();
    Q_EMIT changed();
}

void BarcodeLabelState::setExpiryDate(const QString& iso) {
    _expiryDate = labelDate(iso);
    refit();
    Q_EMIT changed();
}

// The fraction is cut off: 25 mm gives 7.5 and so 7, 10 mm is raised to 6 and 50 mm is held at 12.
int BarcodeLabelState::previewTextSize() const { return int(std::clamp(_height * 0.3, 6.0, 12.0)); }

QString BarcodeLabelState::shopName() const {
    DatabaseService* db = database();
    return db && db->device ? db->device->shopName : QString();
}

void BarcodeLabelState::increment() {
    _copies = std::min(kMaxCopies, _copies + 1);
    _copiesText = QString::number(_copies);
    Q_EMIT changed();
}

void BarcodeLabelState::decrement() {
    if (_copies <= 1) return;
    --_copies;
    _copiesText = QString::number(_copies);
    Q_EMIT changed();
}

// The text is kept as typed, so the field can be emptied on the way to a new number, while _copies
// holds the last valid count. "0" leaves the count alone; "1200" sets both to 999.
void BarcodeLabelState::typeCopies(const QString& text) {
    _copiesText = text;
    const auto value = wholeNumber(text);
    if (value && *value > 0) _copies = std::min(kMaxCopies, *value);
    if (value && *value > kMaxCopies) _copiesText = QString::number(kMaxCopies);
    Q_EMIT changed();
}

void BarcodeLabelState::typeWidth(const QString& text) {
    _widthText = text;
    const auto value = wholeNumber(text);
    // With a minimum of 20, the "3" of "35" stays mere text and the full "35" applies. The text is
    // not rewritten, so typing is not disturbed.
    if (value && *value >= _minWidth && *value <= kMaxWidth) _width = *value, refit();
    Q_EMIT changed();
}

void BarcodeLabelState::typeHeight(const QString& text) {
    _heightText = text;
    const auto value = wholeNumber(text);
    if (value && *value >= _minHeight && *value <= kMaxHeight) _height = *value, refit();
    Q_EMIT changed();
}

// Text that is no whole number falls back to the minimum, while a number out of range is clamped
// by refit(); the field then shows the result.
void BarcodeLabelState::submitWidth(const QString& text) {
    const auto value = wholeNumber(text);
    _width = value ? *value : _minWidth;
    refit();
    _widthText = mmText(_width);
    Q_EMIT changed();
}

void BarcodeLabelState::submitHeight(const QString& text) {
    const auto value = wholeNumber(text);
    _height = value ? *value : _minHeight;
    refit();
    _heightText = mmText(_height);
    Q_EMIT changed();
}

// The slider's fraction is kept for printing, and only the text is rounded: 42.4 mm shows as "42".
void BarcodeLabelState::slideWidth(double mm) {
    _width = mm;
    refit();
    _widthText = mmText(_width);
    Q_EMIT changed();
}

void BarcodeLabelState::slideHeight(double mm) {
    _height = mm;
    refit();
    _heightText = mmText(_height);
    Q_EMIT changed();
}

// True means that the outcome arrives through `printed`, even when building the sheet fails at
// once.
bool BarcodeLabelState::print() {
    if (!canPrint()) return false;
    if (!_printer || _printer->isEmpty()) {
        // The printer heading carries the required mark: say so rather than print nothing.
        Q_EMIT printed(false, logicText("printerAddress", QStringLiteral("Printer Address")) + QStringLiteral(": ") +
                                  logicText("fieldRequired", QStringLiteral("Required field")));
        return false;
    }
    // Set before the sheet is built, so that canPrint() refuses a second print until finishPrint()
    // clears it.
    _printing = true;
    Q_EMIT changed();
    const ItemUnit& unit = _units[size_t(_selected)];
    QString path;
    try {
        const QByteArray font = app() ? app()->font() : QByteArray();
        const QString currency = app() ? app()->currency() : QString();
        path = Invoice80::createBarcode(unit.serialNo, shopName(), _copies, currency, _showDates ? _expiryDate : std::nullopt,
                                        font, _height / 10, _showPrice ? unit.price : 0, _width / 10,
                                        _showItemName ? _itemName : QString(), _showDates ? _productionDate : std::nullopt);
    } catch (const std::exception& e) {
        finishPrint(false, QString::fromUtf8(e.what()));
        return true;
    }
    const QString printer = *_printer;
    // The job may end after the dialog's state is destroyed; the guarded pointer then turns the
    // answer into nothing.
    auto done = [self = QPointer<BarcodeLabelState>(this)](bool ok, const QString& error) {
        if (self) self->finishPrint(ok, error);
    };
    if (_printJob) {
        _printJob(path, printer, done);
    } else if (app()) {
        QCoro::connect(app()->printBarcodeFile(path, printer), this, [done](bool ok) { done(ok, QString()); });
    } else {
        finishPrint(false, QString());
    }
    return true;
}

// The flag is cleared before `changed`, so bindings see printing as over by the time `printed`
// arrives.
void BarcodeLabelState::finishPrint(bool ok, const QString& error) {
    _printing = false;
    if (ok && _settings) {
        _settings->setString(QStringLiteral("printerAddress"), *_printer);
        _settings->setDouble(QStringLiteral("barcodeWidth"), _width);
        _settings->setDouble(QStringLiteral("barcodeHeight"), _height);
    }
    if (!ok) appLogError(QStringLiteral("barcodeLabels"), QStringLiteral("printing on %1 failed: %2").arg(printerAddress(), error));
    Q_EMIT changed();
    const QString message = ok ? logicText("barcodePrintedSuccessfully", QStringLiteral("Barcode printed successfully!"))
                               : logicText("errorPrintingBarcode", QStringLiteral("Error printing barcode")) +
                                     (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    Q_EMIT printed(ok, message);
}

}  // namespace korvi
