#include "korvi_pos/screens/settings/device_info_state.h"

#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/database/database_service.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace korvi {

namespace {
QVariantMap row(const char* key, const QString& value, bool copyable = false, int lines = 1) {
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("value"), value},
            {QStringLiteral("copyable"), copyable},
            {QStringLiteral("lines"), lines}};
}

bool filled(const std::optional<QString>& value) { return value && !value->isEmpty(); }
}  // namespace

DeviceInfoState::DeviceInfoState(QObject* parent) : SettingsPageState(parent) {}

void DeviceInfoState::providerReady() {
    connect(provider(), &AppProvider::changed, this, &DeviceInfoState::changed, Qt::UniqueConnection);
    Q_EMIT changed();
}

const Device* DeviceInfoState::device() const { return database() && database()->device ? &*database()->device : nullptr; }

bool DeviceInfoState::hasDevice() const { return device() != nullptr; }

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
    QVariantList rows{row("address", d->address ? *d->address : logicText("notSpecified", QStringLiteral("Not specified")))};
    if (filled(d->addressEn)) rows << row("addressEn", *d->addressEn);
    if (filled(d->regNo)) rows << row("regNo", *d->regNo, true);
    if (filled(d->taxNo)) rows << row("taxNo", *d->taxNo, true);
    rows << row("tax", settings_numbers::text(d->taxPerc) + QLatin1Char('%'));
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
    Json closed = Json::object();
    closed["status IN (?, ?)"] = Json::array({"closed", "locked"});
    const auto periods = database()->financialPeriodHelper->findFinancialPeriods(closed, QStringLiteral("endDate DESC"), 1);
    if (periods.empty()) return std::nullopt;
    return periods.front().endDate.isUtc() ? periods.front().endDate.toLocal() : periods.front().endDate;
}

bool DeviceInfoState::linked() const { return device() && device()->isZatcaLinked(); }

QString DeviceInfoState::linkedOn() const {
    if (!linked() || !device()->zatcaLinkedAt) return {};
    // As written: the day of the stored text, without moving it to another time zone.
    const auto at = DateTime::parse(*device()->zatcaLinkedAt);
    return at ? dayText(at->year(), at->month(), at->day()) : QString();
}

QString DeviceInfoState::tradeName() const { return linked() && device()->zatcaTradeName ? *device()->zatcaTradeName : QString(); }

QStringList DeviceInfoState::contacts() const { return device() ? device()->contacts : QStringList(); }

QString DeviceInfoState::dayText(int year, int month, int day) {
    return QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year);
}

QString DeviceInfoState::copyShown(const QString& text) { return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text; }

void DeviceInfoState::copy(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    report(logicText("copiedText", QStringLiteral("Copied to clipboard: ") + copyShown(text), {copyShown(text)}), QStringLiteral("success"));
}

}  // namespace korvi
