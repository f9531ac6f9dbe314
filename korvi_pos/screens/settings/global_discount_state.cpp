/*
 * Holds an editable copy of the shop-wide discount percentage and of the categories' flags, and
 * writes both back on request. Loading fills the percentage text, the categories and a second list
 * with the flags as stored; typing and toggling then change only the copies in memory. Saving
 * compares the two sets of flags to find the category rows to write, so _storedFlags must keep the
 * length and order of _categories.
 */
#include "korvi_pos/screens/settings/global_discount_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <stdexcept>

namespace korvi {

GlobalDiscountState::GlobalDiscountState(QObject* parent) : SettingsPageState(parent) {}

void GlobalDiscountState::providerReady() { load(); }

// Replaces the text, categories and flags, so unsaved digits and toggles are dropped. Without a
// database nothing changes and loading keeps its value.
void GlobalDiscountState::load() {
    DatabaseService* db = database();
    if (!db) return;
    // The stored percentage as it is (12.5 stays 12.5) until the field is edited.
    _percentText = db->device ? QString::number(db->device->globalDiscountPerc, 'g', 15) : QStringLiteral("0");
    _edited = false;
    // Every category but the special service and add-on ones; a category without a type counts.
    Json filter = Json::object();
    // In SQL a comparison with NULL is not true, so without COALESCE the rows that have no type
    // would drop out.
    filter["COALESCE(type, '') != ? AND COALESCE(type, '') != ?"] = Json::array({"services", "adds"});
    _categories = db->categoryHelper->findCategories(filter, {std::nullopt, std::nullopt, QStringLiteral("name ASC")});
    _storedFlags.clear();
    for (const Category& c : _categories) _storedFlags.push_back(c.globalDiscountEnabled);
    _loading = false;
    Q_EMIT changed();
}

QVariantList GlobalDiscountState::categories() const {
    QVariantList out;
    for (const Category& c : _categories) {
        // The primary name becomes the subtitle only beside a non-empty nameEn; otherwise the
        // subtitle is empty.
        const bool english = c.nameEn && !c.nameEn->isEmpty();
        out << QVariantMap{{QStringLiteral("id"), c.id.value_or(QString())},
                           {QStringLiteral("title"), c.displayName()},
                           {QStringLiteral("subtitle"), english ? c.name : QString()},
                           {QStringLiteral("enabled"), c.globalDiscountEnabled}};
    }
    return out;
}

QString GlobalDiscountState::percentTextOf(const QString& typed) {
    // The pattern also matches zero digits, so there is a result for any input: "12.5" gives "12",
    // "1234" gives "123" and "abc" gives an empty text.
    static const QRegularExpression leading(QStringLiteral("^\\d{0,3}"));
    return leading.match(typed).captured(0);
}

QString GlobalDiscountState::typePercent(const QString& typed) {
    _percentText = percentTextOf(typed);
    _edited = true;
    Q_EMIT changed();
    return _percentText;
}

// A category without an id is listed with an empty one, but passing that here does not flip it: an
// empty optional equals no string.
void GlobalDiscountState::toggle(const QString& categoryId) {
    for (Category& c : _categories)
        if (c.id == categoryId) c.globalDiscountEnabled = !c.globalDiscountEnabled;
    Q_EMIT changed();
}

bool GlobalDiscountState::save() {
    DatabaseService* db = database();
    if (_saving || !db || !db->device) return false;
    // An untouched field saves the number from the device row, not its text. An edited text that
    // yields no number counts as 0, and three digits allow 999, hence the range check below.
    const double percent = _edited ? settings_numbers::read(_percentText).value_or(0) : db->device->globalDiscountPerc;
    if (percent < 0 || percent > 100) {
        report(logicText("percentageRange", QStringLiteral("Percentage must be 0–100")), QStringLiteral("error"));
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    const std::optional<Device> before = db->device;
    bool stored = false;
    try {
        // The device row and the changed categories together: all of it or none.
        db->database().transaction([&] {
            Device row = *db->device;
            row.globalDiscountPerc = percent;
            // A false result would let the lambda end normally; throwing is what carries the
            // failure out to the catch block.
            if (!db->deviceHelper->updateDevice(row)) throw std::runtime_error("the device row was not written");
            for (std::size_t i = 0; i < _categories.size(); ++i) {
                if (_categories[i].globalDiscountEnabled == _storedFlags[i]) continue;
                if (!db->categoryHelper->updateCategory(_categories[i])) throw std::runtime_error("a category was not written");
            }
        });
        // Reached only after the transaction returned. After a failure the old flags stay, so the
        // next save finds the same categories changed.
        for (std::size_t i = 0; i < _categories.size(); ++i) _storedFlags[i] = _categories[i].globalDiscountEnabled;
        stored = true;
        report(logicText("globalDiscountSaved", QStringLiteral("Settings saved")), QStringLiteral("success"));
    } catch (const std::exception& e) {
        // The row went back with the rollback; the cached copy follows it.
        db->device = before;
        if (provider()) Q_EMIT provider()->changed();
        const QString error = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("globalDiscount.save"), error);
        report(logicText("errorWithText", QStringLiteral("Error: ") + error, {error}), QStringLiteral("error"));
    }
    _saving = false;
    Q_EMIT changed();
    return stored;
}

}  // namespace korvi
