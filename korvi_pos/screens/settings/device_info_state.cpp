/*
 * Turns the device row into display rows for the settings page and edits the seller's address in a
 * separate draft. The getters read the cached row on each call and return empty values without
 * one. The draft is filled in providerReady(), changed by setSellerField() and written back by
 * saveSellerAddress() once it passes validation. Two signals keep these apart: changed() for what
 * is stored, sellerChanged() for the draft and its errors.
 */
#include "korvi_pos/screens/settings/device_info_state.h"

#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/utils/address.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace korvi {

namespace {
// The keys of this map are what the page reads from each row. lines is the number of text lines
// the value is given, copyable whether it can be copied.
QVariantMap row(const char* key, const QString& value, bool copyable = false, int lines = 1) {
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("value"), value},
            {QStringLiteral("copyable"), copyable},
            {QStringLiteral("lines"), lines}};
}

// An absent value and an empty one are treated alike, so neither makes a row.
bool filled(const std::optional<QString>& value) { return value && !value->isEmpty(); }

// Each field of the seller's address: its name on the page, its member, and for a number field
// how many digits it takes (0 for text).
struct SellerField {
    const char* name;
    // Pointers to members let one loop reach the value and its error text in any address by the
    // same table row.
    QString SellerAddress::*member;
    QString SellerAddress::Errors::*error;
    int digits;
};
// Reading, typing, checking and trimming all loop over this table, so a field missing here would
// not reach the page. The names are also the keys of sellerFields() and sellerErrors().
const SellerField kSellerFields[] = {
    {"building", &SellerAddress::building, &SellerAddress::Errors::building, 4},
    {"street", &SellerAddress::street, &SellerAddress::Errors::street, 0},
    {"district", &SellerAddress::district, &SellerAddress::Errors::district, 0},
    {"city", &SellerAddress::city, &SellerAddress::Errors::city, 0},
    {"postalCode", &SellerAddress::postalCode, &SellerAddress::Errors::postalCode, 5},
    {"additionalNo", &SellerAddress::additionalNo, &SellerAddress::Errors::additionalNo, 4},
    {"crn", &SellerAddress::crn, &SellerAddress::Errors::crn, 10},
};
}  // namespace

DeviceInfoState::DeviceInfoState(QObject* parent) : SettingsPageState(parent) {}

void DeviceInfoState::providerReady() {
    connect(provider(), &AppProvider::changed, this, &DeviceInfoState::changed, Qt::UniqueConnection);
    // The draft is taken from the row only here. Later provider changes emit changed() alone and
    // so do not overwrite what is being typed.
    if (const Device* d = device()) _seller = SellerAddress::of(*d);
    Q_EMIT changed();
    Q_EMIT sellerChanged();
}

// Points into the database's own optional and is not owned here; the getters fetch it anew instead
// of keeping it.
const Device* DeviceInfoState::device() const { return database() && database()->device ? &*database()->device : nullptr; }

bool DeviceInfoState::hasDevice() const { return device() != nullptr; }

// A missing database or socket counts as offline.
bool DeviceInfoState::online() const {
    const SocketIoClient* socket = database() ? database()->syncService().deviceSocket() : nullptr;
    return socket && socket->connected();
}

QVariantList DeviceInfoState::basicRows() const {
    const Device* d = device();
    if (!d) return {};
    QVariantList rows{row("companyName", d->companyName), row("shopName", d->shopName)};
    if (filled(d->shopNameEn)) rows << row("shopNameEn", *d->shopNameEn);
    return rows;
}

QVariantList DeviceInfoState::businessRows() const {
    const Device* d = device();
    if (!d) return {};
    // The address and tax rows are always present, with a placeholder for an absent address; the
    // other rows here depend on filled().
    QVariantList rows{row("address", d->address ? *d->address : logicText("notSpecified", QStringLiteral("Not specified")))};
    if (filled(d->addressEn)) rows << row("addressEn", *d->addressEn);
    if (filled(d->regNo)) rows << row("regNo", *d->regNo, true);
    if (filled(d->taxNo)) rows << row("taxNo", *d->taxNo, true);
    rows << row("tax", settings_numbers::text(d->taxPerc) + QLatin1Char('%'));
    // A note can be long, hence three lines.
    if (filled(d->note)) rows << row("note", *d->note, false, 3);
    return rows;
}

QVariantList DeviceInfoState::systemRows() const {
    const Device* d = device();
    if (!d) return {};
    const auto closing = lastClosing();
    return {row("closeEvery", QString::number(d->closeEvery) + QLatin1Char(' ') + logicText("months", QStringLiteral("Months"))),
            row("lastClosing", closing ? dayText(closing->year(), closing->month(), closing->day())
                                       : logicText("notSpecified", QStringLiteral("Not specified")))};
}

std::optional<DateTime> DeviceInfoState::lastClosing() const {
    // The device row's own date is the end of the newest period made, which is the open one:
    // the last closing is the end of the newest period that was closed.
    if (!database()) return std::nullopt;
    // The key is an SQL condition, and its two placeholders are bound to the two array values, so
    // both must change together.
    Json closed = Json::object();
    closed["status IN (?, ?)"] = Json::array({"closed", "locked"});
    // Descending order with a limit of 1 yields just the newest closed period.
    const auto periods = database()->financialPeriodHelper->findFinancialPeriods(closed, QStringLiteral("endDate DESC"), 1);
    if (periods.empty()) return std::nullopt;
    // The page shows a calendar day, so a UTC end is moved to local time first: 22:00 UTC is
    // already 01:00 of the next day at UTC+3.
    return periods.front().endDate.isUtc() ? periods.front().endDate.toLocal() : periods.front().endDate;
}

bool DeviceInfoState::linked() const { return device() && device()->isZatcaLinked(); }

QString DeviceInfoState::linkedOn() const {
    // Both checks come before the dereference below, as a linked device may have no link time.
    if (!linked() || !device()->zatcaLinkedAt) return {};
    // As written: the day of the stored text, without moving it to another time zone.
    const auto at = DateTime::parse(*device()->zatcaLinkedAt);
    // A text that does not parse gives an empty string instead of an invented day.
    return at ? dayText(at->year(), at->month(), at->day()) : QString();
}

QString DeviceInfoState::tradeName() const { return linked() && device()->zatcaTradeName ? *device()->zatcaTradeName : QString(); }

QStringList DeviceInfoState::contacts() const { return device() ? device()->contacts : QStringList(); }

QString DeviceInfoState::dayText(int year, int month, int day) {
    // Numbers are not padded, so day 5 stays "5".
    return QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year);
}

QVariantMap DeviceInfoState::sellerFields() const {
    QVariantMap out;
    for (const SellerField& f : kSellerFields) out.insert(QString::fromLatin1(f.name), _seller.*(f.member));
    return out;
}

// Judges the stored row, not the draft: typing alone does not change the answer, a successful save
// can.
bool DeviceInfoState::sellerIncomplete() const { return device() && !SellerAddress::of(*device()).complete(); }

// A name that is not in the table is ignored without a signal.
void DeviceInfoState::setSellerField(const QString& field, const QString& text) {
    for (const SellerField& f : kSellerFields) {
        if (field != QLatin1String(f.name)) continue;
        // The building number takes 4 digits, so "12a345" is kept as "1234".
        const QString kept = f.digits > 0 ? AddressUtils::digitsOnly(text, f.digits) : text;
        // Text that comes out the same after filtering emits nothing and leaves the field's error
        // standing.
        if (_seller.*(f.member) == kept) return;
        _seller.*(f.member) = kept;
        // Only this field's message goes; the others stay until they are edited or the next save.
        _sellerErrors.remove(field);
        Q_EMIT sellerChanged();
        return;
    }
}

bool DeviceInfoState::saveSellerAddress() {
    const SellerAddress::Errors errors = _seller.validate();
    // Rebuilt from scratch on each save, so messages of fields that are now right disappear.
    _sellerErrors.clear();
    for (const SellerField& f : kSellerFields)
        if (!(errors.*(f.error)).isEmpty()) _sellerErrors.insert(QString::fromLatin1(f.name), errors.*(f.error));
    // Emitted before the early return, otherwise a refused save would not show its messages.
    Q_EMIT sellerChanged();
    if (!errors.ok() || !database()) return false;
    // Trimming works on a copy, and the draft takes it over only after the update succeeded; a
    // failed one leaves the typed text as it was.
    SellerAddress typed = _seller;
    for (const SellerField& f : kSellerFields) typed.*(f.member) = (typed.*(f.member)).trimmed();
    if (!database()->deviceHelper->updateSellerAddress(typed)) return false;
    _seller = typed;
    report(logicText("sellerAddressSaved", QStringLiteral("The shop's national address is saved")), QStringLiteral("success"));
    // Both signals are needed: sellerIncomplete is notified by changed(), the trimmed fields by
    // sellerChanged().
    Q_EMIT changed();
    Q_EMIT sellerChanged();
    return true;
}

// Exactly 20 characters pass unchanged; 25 become the first 20 plus the dots.
QString DeviceInfoState::copyShown(const QString& text) { return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text; }

void DeviceInfoState::copy(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    report(logicText("copiedText", QStringLiteral("Copied to clipboard: ") + copyShown(text), {copyShown(text)}), QStringLiteral("success"));
}

}  // namespace korvi
