/*
 * Lists item units with their scale flag and PLU code, edits both, and exports the coded units to
 * files or a PDF. Reads and writes run in place on the caller's thread. A new search or page
 * rebuilds all rows, while an edit goes through storeUnit, which writes one unit and has
 * refreshRow patch its row without a reload. Exports read their own records from the database,
 * whatever search or page is on screen.
 */
#include "korvi_pos/screens/catalog/scale_products_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/scale_export.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

namespace korvi {
namespace {

// Pads to five digits: 42 becomes "00042". A longer number would not be cut.
QString padPlu(int code) { return QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0')); }

// Urdu counts as well, and the prefix test also accepts regional codes such as "ar_SA". Without a
// locale the answer is false, so rowOf prefers English names.
bool speaksArabic() {
    const auto code = navigatorKey().localeCode();
    return code && (code->startsWith(QStringLiteral("ar")) || code->startsWith(QStringLiteral("ur")));
}

}  // namespace

ScaleProductsState::ScaleProductsState(QObject* parent) : CatalogState(parent) {}

ScaleProductsState::ScaleProductsState(AppProvider& app, QObject* parent) : CatalogState(app, parent) {}

void ScaleProductsState::setSearch(const QString& text) {
    _search = text;
    // The old page number could lie past the end of a shorter result.
    _page = 1;
    loadData();
}

void ScaleProductsState::choosePage(int page) {
    _page = std::max(1, page);
    loadPage(false);
}

// A barcode is built only for a unit that is flagged and has a code; any other shows a dash. The
// English name needs a non-Arabic locale and a non-empty text, otherwise the item's main name is
// used.
QVariantMap ScaleProductsState::rowOf(const ScaleUnitRow& row, bool shaded, bool arabic) {
    const ItemUnit& u = row.unit;
    const QString plu = u.pluCode.value_or(QString());
    const QString barcode = u.isScaleItem && !plu.isEmpty() ? ScaleExport::buildScaleBarcode(plu) : QString();
    const QString itemName = !arabic && row.itemNameEn && !row.itemNameEn->isEmpty() ? *row.itemNameEn : row.itemName;
    return {{QStringLiteral("unitId"), u.id.value_or(QString())},
            {QStringLiteral("itemName"), itemName},
            {QStringLiteral("unitName"), u.displayName()},
            {QStringLiteral("serialNo"), u.serialNo},
            {QStringLiteral("isScale"), u.isScaleItem},
            {QStringLiteral("pluCode"), plu},
            {QStringLiteral("scaleBarcode"), barcode.isEmpty() ? QStringLiteral("—") : barcode},
            {QStringLiteral("shaded"), shaded}};
}

void ScaleProductsState::loadData() { loadPage(true); }

void ScaleProductsState::loadPage(bool recount) {
    DatabaseService* db = database();
    if (!db) return;
    _loading = true;
    Q_EMIT changed();
    try {
        // All queries come before _rows.clear(), so one that throws leaves the previous rows on
        // screen next to the error message.
        const auto rows = db->itemHelper->scaleUnitRows(_search, kPageSize, (_page - 1) * kPageSize);
        // Paging keeps the search, so the counts it showed still hold.
        if (recount) {
            // This count follows the search, while the unit count below takes no search and covers
            // the whole catalogue.
            _total = db->itemHelper->scaleItemCount(_search);
            _scaleUnitCount = db->itemHelper->scaleUnitCount();
        }
        _rows.clear();
        // Every other item is shaded so that one item's units read as one block.
        bool shaded = false;
        QString lastItem;
        const bool arabic = speaksArabic();
        for (const ScaleUnitRow& row : rows) {
            // Units of items A, A, B, C are shaded true, true, false, true. This needs the units
            // of one item to arrive next to each other.
            if (!_rows.isEmpty() && row.unit.item != lastItem) shaded = !shaded;
            // The first row has no predecessor to compare with, so each page starts shaded.
            if (_rows.isEmpty()) shaded = true;
            lastItem = row.unit.item;
            _rows.append(rowOf(row, shaded, arabic));
        }
        _loadError.clear();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("scaleProducts"), QStringLiteral("loading failed: %1").arg(QString::fromUtf8(e.what())));
        _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
    }
    _loading = false;
    Q_EMIT changed();
}

// An empty text means that no code could be proposed, which toggleScaleItem turns into a refusal.
QString ScaleProductsState::nextPluCode() {
    DatabaseService* db = database();
    if (!db) return {};
    const auto next = db->itemHelper->nextPluCode();
    return next ? padPlu(*next) : QString();
}

// The unit is read afresh before `change` edits it, so fields the callback leaves alone keep their
// stored values and not those of an older row. Only an exception raises a notice here; a missing
// unit or an update without a result just returns false.
bool ScaleProductsState::storeUnit(const QString& unitId, const std::function<void(ItemUnit&)>& change) {
    DatabaseService* db = database();
    if (!db) return false;
    try {
        auto unit = db->itemHelper->findItemUnit(unitId);
        if (!unit) return false;
        change(*unit);
        const auto stored = db->itemHelper->updateItemUnit(*unit);
        if (!stored) return false;
        // The row is patched from what the update returned, not from the local copy.
        refreshRow(*stored);
        return true;
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("scaleProducts"), QStringLiteral("storing %1 failed: %2").arg(unitId, QString::fromUtf8(e.what())));
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving")), QStringLiteral("error"));
        return false;
    }
}

// If the unit is not on the current page no row changes, but the unit count is still read again.
void ScaleProductsState::refreshRow(const ItemUnit& unit) {
    for (QVariant& value : _rows) {
        // toMap() gives a copy, so the edited map has to be assigned back to `value` below.
        QVariantMap row = value.toMap();
        if (row.value(QStringLiteral("unitId")).toString() != unit.id.value_or(QString())) continue;
        const QString plu = unit.pluCode.value_or(QString());
        // This is the same rule as in rowOf. The two must change together, or an edited row would
        // differ from the same row after a reload.
        const QString barcode = unit.isScaleItem && !plu.isEmpty() ? ScaleExport::buildScaleBarcode(plu) : QString();
        row.insert(QStringLiteral("isScale"), unit.isScaleItem);
        row.insert(QStringLiteral("pluCode"), plu);
        row.insert(QStringLiteral("scaleBarcode"), barcode.isEmpty() ? QStringLiteral("—") : barcode);
        value = row;
    }
    if (DatabaseService* db = database()) _scaleUnitCount = db->itemHelper->scaleUnitCount();
    Q_EMIT changed();
}

bool ScaleProductsState::toggleScaleItem(const QString& unitId, bool on) {
    QString proposed;
    if (on) {
        const auto unit = database() ? database()->itemHelper->findItemUnit(unitId) : std::nullopt;
        // A unit that already has a code keeps it; only one without gets a proposal.
        if (unit && (!unit->pluCode || unit->pluCode->isEmpty())) {
            proposed = nextPluCode();
            // Refuses before storeUnit runs, so no unit is flagged without a code when none is
            // left.
            if (proposed.isEmpty()) {
                Q_EMIT notice(logicText("pluNoneFree", QStringLiteral("No free PLU code is left")), QStringLiteral("error"));
                return false;
            }
        }
    }
    return storeUnit(unitId, [&](ItemUnit& unit) {
        unit.isScaleItem = on;
        // Switching off drops the code, so switching on again proposes a new one and does not
        // bring the old one back.
        if (!on) unit.pluCode.reset();
        else if (!proposed.isEmpty()) unit.pluCode = proposed;
    });
}

bool ScaleProductsState::savePluCode(const QString& unitId, const QString& text) {
    DatabaseService* db = database();
    if (!db) return false;
    const QString code = text.trimmed();
    // An empty text skips the checks and clears the code.
    if (!code.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        const int number = code.toInt();
        // Both tests are needed: toInt() would accept "+5", which the pattern rejects, and the
        // pattern accepts "00000", which the number test rejects.
        if (!digits.match(code).hasMatch() || number < 1) {
            Q_EMIT notice(logicText("pluInvalid", QStringLiteral("A PLU code is digits from 1 to 99999")), QStringLiteral("error"));
            return false;
        }
        // The check takes the number, so "42" and "00042" ask about the same code.
        if (db->itemHelper->pluCodeTaken(number, unitId)) {
            Q_EMIT notice(logicText("pluTaken", QStringLiteral("PLU code %1 belongs to another unit").arg(code), {code}),
                          QStringLiteral("error"));
            return false;
        }
    }
    const bool stored = storeUnit(unitId, [&](ItemUnit& unit) {
        unit.pluCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    });
    // storeUnit stays silent on success, so the message is sent here; toggling a unit gives none.
    if (stored) Q_EMIT notice(logicText("pluSaved", QStringLiteral("PLU code saved")), QStringLiteral("success"));
    return stored;
}

// Lets database errors through, so callers wrap it in their own try. Records carry the item's main
// name, whatever the language on screen.
QVector<ScaleUnitRecord> ScaleProductsState::exportRecords() {
    QVector<ScaleUnitRecord> records;
    if (DatabaseService* db = database())
        for (const ScaleUnitRow& row : db->itemHelper->scaleExportRows()) records.push_back({row.itemName, row.unit});
    return records;
}

bool ScaleProductsState::hasExportRecords() {
    try {
        // Reads the full list just to test it. A failure is only logged and counts as nothing to
        // export.
        return !exportRecords().isEmpty();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("scaleProducts"), QString::fromUtf8(e.what()));
        return false;
    }
}

// True means the export ran, even if some units were skipped. Any format other than "tms" is
// written as TXP.
bool ScaleProductsState::exportToFolder(const QString& format, const QString& folder) {
    try {
        const auto records = exportRecords();
        if (records.isEmpty()) {
            Q_EMIT notice(logicText("noScaleUnitsConfigured", QStringLiteral("No scale units with PLU code configured for export")),
                          QStringLiteral("warning"));
            return false;
        }
        // Only the TMS export uses the shop name; it stays empty without a database or device.
        const QString shop = database() && database()->device ? database()->device->shopName : QString();
        const ScaleExportResult result =
            format == QLatin1String("tms") ? ScaleExport::exportTMS(records, folder, shop) : ScaleExport::exportTXP(records, folder);
        // value(0) gives an empty text for an empty file list, where at(0) would be out of range.
        QString text = logicText("exportSuccess", QStringLiteral("Exported: ") + result.files.value(0), {result.files.value(0)});
        if (!result.skipped.isEmpty()) {
            QStringList names;
            // Each skipped unit reads like "Dates (00031)", so the user can find the one to
            // correct.
            for (const ScaleUnitRecord& r : result.skipped) names << r.itemName + QStringLiteral(" (") + r.unit.pluCode.value_or(QString()) + QLatin1Char(')');
            const QString joined = names.join(QStringLiteral(", "));
            text += QLatin1Char('\n') + logicText("scaleSkipped", QStringLiteral("Not exported: ") + joined, {joined});
        }
        Q_EMIT notice(text, result.skipped.isEmpty() ? QStringLiteral("success") : QStringLiteral("warning"));
        return true;
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("scaleProducts"), QStringLiteral("export failed: %1").arg(error));
        Q_EMIT notice(logicText("exportFailed", QStringLiteral("Export failed: ") + error, {error}), QStringLiteral("error"));
        return false;
    }
}

bool ScaleProductsState::exportToPdf() {
    try {
        const auto records = exportRecords();
        if (records.isEmpty()) {
            Q_EMIT notice(logicText("noScaleUnitsToPrint", QStringLiteral("No scale units with PLU code configured to print")),
                          QStringLiteral("warning"));
            return false;
        }
        const QString path = ScaleExport::exportToPdf(records, app() ? app()->font() : QByteArray());
        // A set _openPdf takes the place of the desktop's own viewer.
        const bool opened = _openPdf ? _openPdf(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        // Throwing leads to the catch below, so a viewer that does not open gives the same notice
        // as a failed PDF, although the export call has already returned a path.
        if (!opened) throw std::runtime_error(("no viewer opened " + path).toStdString());
        return true;
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("scaleProducts"), QStringLiteral("PLU list failed: %1").arg(error));
        Q_EMIT notice(logicText("pdfFailed", QStringLiteral("PDF generation failed: ") + error, {error}), QStringLiteral("error"));
        return false;
    }
}

}  // namespace korvi
