/*
 * Holds a copy of one journal entry and turns it into display text and into a rendered file that
 * can be opened, saved or printed. The three actions share render, which yields the file's path or
 * throws. Each of them holds _busy while it works and returns at once if another is running.
 * Errors thrown during the work become message signals, and the caller gets an empty path or
 * false.
 */
#include "korvi_pos/screens/finance/journal_entry_view_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/voucher_kinds.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

#include <cmath>
#include <stdexcept>

namespace korvi {

// The opener tells whether the desktop accepted the file; preview treats false as a failure.
JournalEntryViewState::JournalEntryViewState(QObject* parent)
    : QObject(parent), _opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

QObject* JournalEntryViewState::providerObject() const { return _provider.data(); }

void JournalEntryViewState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void JournalEntryViewState::show(const JournalEntry& entry, const QString& typeLabel, const QString& typeColor) {
    _entry = entry;
    _typeLabel = typeLabel;
    _typeColor = typeColor;
    Q_EMIT changed();
}

bool JournalEntryViewState::showRow(QObject* list, int row) {
    // A null list or one of another type gives null here, and a row without an entry gives none.
    // Either way false is returned and the entry shown before stays.
    const auto* vouchers = qobject_cast<VouchersListState*>(list);
    const auto entry = vouchers ? vouchers->entryAt(row) : std::nullopt;
    if (!entry) return false;
    show(*entry, VouchersListState::bondType(entry->type), VouchersListState::typeColor(entry->type));
    return true;
}

QString JournalEntryViewState::dateText() const { return entryDateText(_entry.date); }

QVariantList JournalEntryViewState::lineMaps() const {
    QVariantList out;
    for (const JournalEntryLine& line : _entry.lines)
        out.push_back(QVariantMap{{QStringLiteral("accountName"), line.accountName},
                                  {QStringLiteral("accountNo"), line.accountNo},
                                  {QStringLiteral("debit"), previewAmount(line.debit)},
                                  {QStringLiteral("credit"), previewAmount(line.credit)},
                                  {QStringLiteral("hasDebit"), line.debit > 0},
                                  {QStringLiteral("hasCredit"), line.credit > 0}});
    return out;
}

bool JournalEntryViewState::balanced() const { return std::abs(_entry.totalDebit() - _entry.totalCredit()) < 0.01 - 1e-9; }

QString JournalEntryViewState::totalDebitText() const { return formatCurrency(_entry.totalDebit()); }
QString JournalEntryViewState::totalCreditText() const { return formatCurrency(_entry.totalCredit()); }

std::optional<QString> JournalEntryViewState::sourceRefLabel() const {
    if (!_entry.sourceType || !_entry.sourceId || _entry.sourceType->isEmpty() || _entry.sourceId->isEmpty())
        return std::nullopt;
    const QString& id = *_entry.sourceId;
    // A long id is cut to its last eight characters: "0123456789ab" appears as "456789ab" after
    // the type. Both parts are needed, otherwise there is no label.
    return *_entry.sourceType + QLatin1Char(' ') + (id.size() <= 8 ? id : id.right(8));
}

void JournalEntryViewState::setBusy(bool busy) {
    _busy = busy;
    Q_EMIT changed();
}

QCoro::Task<QString> JournalEntryViewState::render() {
    // Failures are thrown rather than announced, so each action can report them in its own words.
    if (!_provider) throw std::runtime_error("no application state");
    QCoro::Task<QString> rendering = _provider->renderJournalEntry(_entry, false, _typeLabel, sourceRefLabel());
    const QString path = co_await std::move(rendering);
    if (path.isEmpty()) throw std::runtime_error("the voucher could not be made");
    co_return path;
}

QCoro::Task<QString> JournalEntryViewState::preview() {
    if (_busy) co_return QString();
    // Set before the first suspension, so a second tap during rendering already finds the flag.
    setBusy(true);
    QString path;
    try {
        QCoro::Task<QString> rendering = render();
        path = co_await std::move(rendering);
        if (!_opener(QUrl::fromLocalFile(path))) throw std::runtime_error("no program opens PDF files");
    } catch (const std::exception& e) {
        Q_EMIT message(QStringLiteral("فشل فتح المعاينة: ") + QString::fromUtf8(e.what()), kRed);
        // The file may exist even though nothing opened it; an empty result tells the caller that
        // no preview was shown.
        path.clear();
    }
    // Placed after the catch so that it runs on success and failure alike; otherwise one error
    // would block all three actions.
    setBusy(false);
    co_return path;
}

// The folder is taken by value because the coroutine still needs it after suspending, when a
// caller's string could be gone.
QCoro::Task<QString> JournalEntryViewState::download(QString folder) {
    // A cancelled folder choice says nothing.
    if (_busy || folder.isEmpty()) co_return QString();
    setBusy(true);
    QString target;
    try {
        QCoro::Task<QString> rendering = render();
        const QString path = co_await std::move(rendering);
        target = QDir(folder).filePath(InvoiceA4::journalEntryFileName(_entry.serialNo));
        // QFile::copy does not overwrite, so an existing file is removed first. This comes after
        // rendering, so a failed rendering leaves the earlier file in place.
        if (QFile::exists(target) && !QFile::remove(target)) throw std::runtime_error("the old file cannot be replaced");
        if (!QFile::copy(path, target)) throw std::runtime_error("the file cannot be written there");
        Q_EMIT message(QStringLiteral("تم حفظ الملف في:\n") + target, kGreen);
    } catch (const std::exception& e) {
        Q_EMIT message(QStringLiteral("فشل الحفظ: ") + QString::fromUtf8(e.what()), kRed);
        target.clear();
    }
    setBusy(false);
    co_return target;
}

QCoro::Task<bool> JournalEntryViewState::print() {
    if (_busy) co_return false;
    // Checked before _busy is set and before rendering, so a missing printer is reported at once,
    // in the amber tone rather than red.
    if (!_provider || !_provider->primaryPrinter()) {
        Q_EMIT message(QStringLiteral("لم يتم إعداد طابعة"), kAmber);
        co_return false;
    }
    setBusy(true);
    bool printed = false;
    try {
        QCoro::Task<QString> rendering = render();
        const QString path = co_await std::move(rendering);
        QPointer<AppProvider> provider = _provider;
        QCoro::Task<bool> printing = provider->printFile(path);
        printed = co_await std::move(printing);
        // A failed run of print_relay is reported by the provider's alert.
        if (printed) Q_EMIT message(QStringLiteral("تم الإرسال للطابعة"), kGreen);
        else Q_EMIT message(QStringLiteral("فشل الطباعة: print_relay"), kRed);
    } catch (const std::exception& e) {
        Q_EMIT message(QStringLiteral("فشل الطباعة: ") + QString::fromUtf8(e.what()), kRed);
    }
    // Both a refused print and an exception arrive here with `printed` still false.
    setBusy(false);
    co_return printed;
}

}  // namespace korvi
