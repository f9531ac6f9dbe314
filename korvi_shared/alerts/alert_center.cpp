#include "korvi_shared/alerts/alert_center.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/sync/refused_records.h"

#include <QDate>
#include <QDebug>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace korvi {

namespace {

constexpr const char* kExpiryColumns =
    "SELECT pi.id, pi.expiryDate, i.id, i.name, i.nameEn FROM purchases_items pi JOIN items i ON i.id = pi.item ";

QString text(const Json& value) {
    if (value.is_string()) return qstr(value);
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    if (value.is_number()) return QString::number(value.get<double>());
    return {};
}

double decimal(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QLocale::c().toDouble(qstr(value).trimmed(), &ok);
        return ok ? d : 0;
    }
    return 0;
}

qint64 whole(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number()) return qint64(value.get<double>());
    if (value.is_string()) return qstr(value).toLongLong();
    return 0;
}

// The calendar day of a stored expiry text (date or date-time), as held.
std::optional<QDate> expiryDay(const QString& stored) {
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const auto parsed = DateTime::parse(trimmed)) return QDate(parsed->year(), parsed->month(), parsed->day());
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid()) return date;
    return std::nullopt;
}

// The same day read straight from a row: a text that starts with a digit and ends in a plain
// character has nothing to trim, so it goes to the date-time reader as it is; anything else (and
// whatever that reader refuses) takes the general path above.
std::optional<QDate> expiryDay(std::string_view stored) {
    const auto plainEnd = [](char c) { return uchar(c) < 0x80 && !std::isspace(uchar(c)); };
    if (!stored.empty() && std::isdigit(uchar(stored.front())) && plainEnd(stored.back())) {
        if (const auto parsed = DateTime::parse(std::string(stored))) return QDate(parsed->year(), parsed->month(), parsed->day());
    }
    return expiryDay(QString::fromUtf8(stored.data(), qsizetype(stored.size())));
}

void appendNumber(QString& out, qint64 n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(QLatin1StringView(digits, end - digits));
}

// yyyy-MM-dd, as QDate::toString writes it.
void appendIsoDay(QString& out, const QDate& day) {
    if (day.year() < 1 || day.year() > 9999) {
        out.append(day.toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    const auto digit = [](int n) { return char('0' + n % 10); };
    const int y = day.year(), m = day.month(), d = day.day();
    const char text[10] = {digit(y / 1000), digit(y / 100), digit(y / 10), digit(y), '-', digit(m / 10), digit(m),
                           '-', digit(d / 10), digit(d)};
    out.append(QLatin1StringView(text, 10));
}

QString fromRow(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

int rank(AlertSeverity s) { return int(s); }

}  // namespace

QString alertTypeName(AlertType type) {
    switch (type) {
        case AlertType::lowStock: return QStringLiteral("lowStock");
        case AlertType::expiring: return QStringLiteral("expiring");
        case AlertType::expired: return QStringLiteral("expired");
        case AlertType::notice: return QStringLiteral("notice");
    }
    return {};
}

void AlertCenter::Entries::put(AlertEntry entry) {
    const qsizetype known = index.size();
    size_t& slot = index[entry.key];  // one lookup whether the key is new or not
    if (index.size() == known) {
        list[slot] = std::move(entry);
        return;
    }
    slot = list.size();
    list.push_back(std::move(entry));
}

void AlertCenter::Entries::removeIf(const std::function<bool(const AlertEntry&)>& drop) {
    std::erase_if(list, drop);
    index.clear();
    for (size_t i = 0; i < list.size(); ++i) index.insert(list[i].key, i);
}

AlertCenter::AlertCenter(DatabaseService& database, QObject* parent)
    : QObject(parent), _database(database), _sink(AlertStack::shared()) {
    _timer.setInterval(kPeriodMs);
    connect(&_timer, &QTimer::timeout, this, &AlertCenter::recompute);
}

AlertCenter::~AlertCenter() = default;

DateTime AlertCenter::now() const { return _clock ? _clock() : DateTime::now(); }

void AlertCenter::start() {
    if (_running) return;
    _running = true;
    // The first scan runs once the loop is free, so the start is not held up by it.
    QTimer::singleShot(0, this, [this] {
        if (_running) recompute();
    });
    _timer.start();
}

void AlertCenter::stop() {
    _timer.stop();
    _running = false;
}

void AlertCenter::dispose() {
    stop();
    blockSignals(true);
}

void AlertCenter::appendItemLabel(QString& out, QStringView name, QStringView nameEn) {
    out.append(name);
    if (!nameEn.isEmpty()) out.append(QStringLiteral(" / ")).append(nameEn);
}

QString AlertCenter::itemLabel(const QString& name, const QString& nameEn) {
    if (nameEn.isEmpty()) return name;
    QString label;
    label.reserve(name.size() + 3 + nameEn.size());
    appendItemLabel(label, name, nameEn);
    return label;
}

DateTime AlertCenter::firstSeen(const QString& key, const DateTime& at) const {
    if (auto it = _entries.index.constFind(key); it != _entries.index.constEnd()) return _entries.list[*it].firstSeenAt;
    return at;
}

AlertEntry AlertCenter::lowStockEntry(const LowStockItem& item, const DateTime& at) const {
    const QString& id = item.id;
    const QString label = itemLabel(item.name, item.nameEn);
    const QString quantity = money::toFixed(item.qty, 2);
    const QString threshold = QString::number(item.lowStockThreshold);
    AlertEntry e;
    e.key = QStringLiteral("lowStock:") + id + QStringLiteral(":-");
    e.type = AlertType::lowStock;
    e.severity = AlertSeverity::warning;
    e.itemId = id;
    e.message = logicText("lowStockAlertMessage",
                          QStringLiteral("Low stock: ") + label + QStringLiteral(" (") + quantity + QStringLiteral(" ≤ ") +
                              threshold + QLatin1Char(')'),
                          {label, quantity, threshold});
    e.firstSeenAt = firstSeen(e.key, at);
    return e;
}

std::optional<AlertEntry> AlertCenter::expiryEntry(const QString& lineId, const QString& expiryDate,
                                                   const QString& itemId, const QString& label,
                                                   const DateTime& today, const DateTime& at) const {
    const std::optional<QDate> day = expiryDay(expiryDate);
    if (!day) return std::nullopt;
    return expiryEntry(lineId, *day, QDate(today.year(), today.month(), today.day()), itemId, label, {}, at);
}

std::optional<AlertEntry> AlertCenter::expiryEntry(const QString& lineId, const QDate& day, const QDate& today,
                                                   const QString& itemId, QStringView name, QStringView nameEn,
                                                   const DateTime& at) const {
    const qint64 days = today.daysTo(day);
    if (days > 30) return std::nullopt;
    // One buffer per text: the rebuild makes thousands of these.
    AlertEntry e;
    QString& message = e.message;
    message.reserve(48 + name.size() + nameEn.size());
    if (days < 0) {
        e.type = AlertType::expired;
        e.severity = AlertSeverity::critical;
        message.append(QStringLiteral("انتهت صلاحية "));
        appendItemLabel(message, name, nameEn);
        message.append(QStringLiteral(" ("));
        appendNumber(message, -days);
        message.append(QLatin1Char(' ')).append(days == -1 ? QStringLiteral("يوم") : QStringLiteral("أيام"));
        message.append(QStringLiteral(" منذ "));
        appendIsoDay(message, day);
    } else {
        e.type = AlertType::expiring;
        e.severity = days <= 7 ? AlertSeverity::warning : AlertSeverity::info;
        message.append(QStringLiteral("صلاحية "));
        appendItemLabel(message, name, nameEn);
        message.append(QStringLiteral(" تنتهي خلال "));
        appendNumber(message, days);
        message.append(QLatin1Char(' ')).append(days == 1 ? QStringLiteral("يوم") : QStringLiteral("أيام"));
        message.append(QStringLiteral(" ("));
        appendIsoDay(message, day);
    }
    message.append(QLatin1Char(')'));
    const QString type = alertTypeName(e.type);
    e.key.reserve(type.size() + itemId.size() + lineId.size() + 2);
    e.key.append(type).append(QLatin1Char(':')).append(itemId).append(QLatin1Char(':')).append(lineId);
    e.itemId = itemId;
    e.firstSeenAt = firstSeen(e.key, at);
    return e;
}

void AlertCenter::addExpiryRows(const char* filter, Json args, const DateTime& today, const DateTime& at,
                                Entries& into) const {
    // Stored dates start with their ISO day, so batches more than 30 days away are left in SQL
    // (on the expiry index); a text that is no date is dropped by the reader below.
    const std::string sql = std::string(kExpiryColumns) + "WHERE " + filter +
                            " pi.expiryDate IS NOT NULL AND pi.expiryDate != '' AND pi.expiryDate < ?";
    const DateTime last = today.addDays(31);
    args.push_back(QDate(last.year(), last.month(), last.day()).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    const QDate todayDate(today.year(), today.month(), today.day());
    SqliteStatement& statement = _database.database().cached(sql);
    statement.bindAll(args);
    while (statement.step()) {
        const std::optional<QDate> day = expiryDay(statement.columnText(1));
        if (!day) continue;
        const QString name = fromRow(statement.columnText(3));
        const QString nameEn = fromRow(statement.columnText(4));
        if (auto entry = expiryEntry(fromRow(statement.columnText(0)), *day, todayDate, fromRow(statement.columnText(2)),
                                     name, nameEn, at))
            into.put(std::move(*entry));
    }
    statement.reset();
}

void AlertCenter::recompute() {
    try {
        const DateTime at = now();
        const DateTime today = at.startOfDay();
        Entries fresh;
        fresh.list.reserve(_entries.list.size());
        fresh.index.reserve(qsizetype(_entries.list.size()));
        const std::vector<LowStockItem> low =
            _lowStockReader ? _lowStockReader() : _database.stockAlertHelper->getLowStockItems();
        for (const LowStockItem& item : low) fresh.put(lowStockEntry(item, at));
        addExpiryRows("i.expiryReminderEnabled = 1 AND", Json::array(), today, at, fresh);
        addRefusedRecords(fresh);
        // An entry held before keeps its first-seen time, so only one stamped with this rebuild's
        // time can be new (the lookup settles it when an old one carries the same time).
        std::vector<AlertEntry> toFlash;
        for (const AlertEntry& e : fresh.list) {
            if (int(toFlash.size()) == kFlashesPerRecompute) break;
            if (e.firstSeenAt.sameAs(at) && !_entries.contains(e.key)) toFlash.push_back(e);
        }
        _entries = std::move(fresh);
        _dismissed.clear();
        Q_EMIT changed();
        for (const AlertEntry& e : toFlash) flash(e);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[AlertCenter] recompute failed: ") + QString::fromUtf8(e.what());
    }
}

// The cloud's records the ledger refused stay in the bell until they are settled.
void AlertCenter::addRefusedRecords(Entries& into) const {
    const QString title = logicText("refusedCloudRecord", QStringLiteral("Not applied from the cloud"));
    for (const RefusedRecord& record : RefusedRecords::list(_database.database())) {
        AlertEntry entry;
        entry.key = QStringLiteral("refused:") + record.key;
        entry.type = AlertType::notice;
        entry.severity = AlertSeverity::warning;
        entry.title = title;
        entry.message = record.reason;
        entry.firstSeenAt = record.refusedAt;
        into.put(std::move(entry));
    }
}

void AlertCenter::incrementalUpdate(const QString& itemId) {
    try {
        const DateTime at = now();
        const DateTime today = at.startOfDay();
        const std::optional<Json> row = _database.database().queryOne(
            "SELECT id, name, nameEn, qty, lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled FROM items "
            "WHERE id = ?",
            Json::array({itemId.toStdString()}));
        auto ofItem = [&itemId](const AlertEntry& e) { return e.itemId == itemId; };
        if (!row) {
            const size_t before = _entries.list.size();
            _entries.removeIf(ofItem);
            if (_entries.list.size() != before) Q_EMIT changed();
            return;
        }
        Entries fresh;
        LowStockItem item{itemId, text(row->value("name", Json())), text(row->value("nameEn", Json())),
                          decimal(row->value("qty", Json())), whole(row->value("lowStockThreshold", Json()))};
        if (StockAlertHelper::isLowStock(whole(row->value("qtyReminderEnabled", Json())) == 1, item.lowStockThreshold, item.qty))
            fresh.put(lowStockEntry(item, at));
        if (whole(row->value("expiryReminderEnabled", Json())) == 1)
            addExpiryRows("pi.item = ? AND", Json::array({itemId.toStdString()}), today, at, fresh);

        QSet<QString> oldKeys;
        bool removed = false;
        for (const AlertEntry& e : _entries.list) {
            if (!ofItem(e)) continue;
            oldKeys.insert(e.key);
            removed = removed || !fresh.contains(e.key);
        }
        if (removed) _entries.removeIf([&](const AlertEntry& e) { return oldKeys.contains(e.key) && !fresh.contains(e.key); });
        if (!removed && fresh.list.empty()) return;

        const AlertEntry* newest = nullptr;
        for (const AlertEntry& e : fresh.list) {
            if (!oldKeys.contains(e.key) && (!newest || moreUrgent(e, *newest))) newest = &e;
        }
        std::optional<AlertEntry> toFlash = newest ? std::optional<AlertEntry>(*newest) : std::nullopt;
        for (const AlertEntry& e : fresh.list) _entries.put(e);
        Q_EMIT changed();
        if (toFlash) flash(*toFlash);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[AlertCenter] incrementalUpdate(") + itemId + QStringLiteral(") failed: ") +
                                    QString::fromUtf8(e.what());
    }
}

bool AlertCenter::moreUrgent(const AlertEntry& a, const AlertEntry& b) {
    if (rank(a.severity) != rank(b.severity)) return rank(a.severity) > rank(b.severity);
    return a.firstSeenAt > b.firstSeenAt;
}

void AlertCenter::flash(const AlertEntry& entry) const {
    QString title;
    switch (entry.type) {
        case AlertType::expired: title = QStringLiteral("صلاحية منتهية"); break;
        case AlertType::expiring: title = QStringLiteral("تنبيه صلاحية"); break;
        case AlertType::lowStock: title = logicText("lowStockAlert", QStringLiteral("Low stock")); break;
        case AlertType::notice: title = entry.title; break;
    }
    if (_sink) _sink->showAlert({title, entry.message}, entry.severity == AlertSeverity::critical);
}

std::optional<AlertEntry> AlertCenter::lookupForItem(const QString& itemId) const {
    const AlertEntry* best = nullptr;
    for (const AlertEntry& e : _entries.list)
        if (e.itemId == itemId && isActive(e) && (!best || moreUrgent(e, *best))) best = &e;
    return best ? std::optional<AlertEntry>(*best) : std::nullopt;
}

std::vector<AlertEntry> AlertCenter::activeAlerts() const {
    std::vector<AlertEntry> active(_notices.list.begin(), _notices.list.end());
    for (const AlertEntry& e : _entries.list)
        if (isActive(e)) active.push_back(e);
    std::stable_sort(active.begin(), active.end(), moreUrgent);
    return active;
}

std::vector<std::pair<AlertType, std::vector<AlertEntry>>> AlertCenter::grouped() const {
    std::vector<std::pair<AlertType, std::vector<AlertEntry>>> groups = {
        {AlertType::expired, {}}, {AlertType::lowStock, {}}, {AlertType::expiring, {}}, {AlertType::notice, {}}};
    for (AlertEntry& e : activeAlerts())
        for (auto& [type, list] : groups)
            if (type == e.type) list.push_back(e);
    return groups;
}

int AlertCenter::count() const {
    int n = int(_notices.list.size());
    for (const AlertEntry& e : _entries.list) n += isActive(e) ? 1 : 0;
    return n;
}

void AlertCenter::postNotice(const QString& key, const QString& title, const QString& message) {
    AlertEntry notice;
    notice.key = key;
    notice.type = AlertType::notice;
    notice.severity = AlertSeverity::info;
    notice.title = title;
    notice.message = message;
    notice.firstSeenAt = now();
    _notices.removeIf([&key](const AlertEntry& e) { return e.key == key; });
    _notices.put(notice);
    Q_EMIT changed();
    flash(notice);
}

void AlertCenter::dismiss(const QString& key) {
    if (_notices.contains(key)) {
        _notices.removeIf([&key](const AlertEntry& e) { return e.key == key; });
        Q_EMIT changed();
        return;
    }
    if (!_entries.contains(key) || _dismissed.contains(key)) return;
    _dismissed.insert(key);
    Q_EMIT changed();
}

}  // namespace korvi
