// Claims of documents created in the cloud: each pending account, purchase, voucher and journal
// entry gets the next number of the device's own series and is stored here.
#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/ledger/account.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_answers.h"
#include "korvi_shared/sync/refused_records.h"

#include <QtDebug>

namespace korvi {

namespace {

using Kind = SyncService::ClaimKind;

// The kind's path word (also its name on the console) and the number key of its claim.
QString wordOf(Kind kind) {
    switch (kind) {
    case Kind::Accounts: return QStringLiteral("accounts");
    case Kind::Purchases: return QStringLiteral("purchases");
    case Kind::Bonds: return QStringLiteral("bonds");
    case Kind::JournalEntries: return QStringLiteral("journal_entries");
    }
    return {};
}

const char* numberKeyOf(Kind kind) {
    switch (kind) {
    case Kind::Accounts: return "accountNo";
    case Kind::Purchases: return "invoiceNo";
    default: return "serialNo";
    }
}

QString tagOf(Kind kind) { return "[pending-" + wordOf(kind) + "] "; }

QString textField(const Json& row, const char* key) {
    return row.is_object() && row.contains(key) && row[key].is_string() ? qstr(row[key]) : QString();
}

bool allDigits(QStringView text) {
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return !text.isEmpty();
}

// The local row of a claimed account: the cloud's values, flags and amounts read leniently.
Json claimedAccountRow(const QString& id, const Json& row) {
    Json r = Json::object();
    r["id"] = id.toStdString();
    for (const char* key : {"name", "accountNo", "type", "subType", "phone", "taxNo", "parentNo", "relatedTo", "address"}) {
        r[key] = row.contains(key) ? row[key] : Json();
    }
    for (const char* key : {"isGeneral", "isPrimary"}) {
        r[key] = row.contains(key) && row[key].is_boolean() && row[key].get<bool>() ? 1 : 0;
    }
    for (const char* key : {"balance", "creditLimit"}) {
        r[key] = row.contains(key) && row[key].is_number() ? row[key].get<double>() : 0.0;
    }
    r["lastModified"] = row.contains("lastModified") && row["lastModified"].is_string() ? row["lastModified"] : wr::date(DateTime::now());
    return r;
}

}  // namespace

QString SyncService::nextFreeChildAccountNo(const QString& parentNo) {
    // Every number that starts with the parent's, in one read through the accountNo index.
    const std::string prefix = parentNo.toStdString();
    const Json rows = _db.query("SELECT accountNo FROM accounts WHERE accountNo > ? AND accountNo < ?",
                                Json::array({prefix, prefix + "\xF4\x8F\xBF\xBF"}));
    QSet<QString> taken;
    for (const Json& r : rows) {
        const QString no = r["accountNo"].is_string() ? qstr(r["accountNo"]) : QString();
        if (!no.startsWith(parentNo)) continue;
        const QStringView suffix = QStringView(no).mid(parentNo.size());
        if (suffix.size() >= 3 && allDigits(suffix)) taken.insert(suffix.toString());
    }
    for (int n = 1;; ++n) {
        const QString suffix = QString::number(n).rightJustified(n < 1000 ? 3 : 4, QLatin1Char('0'));
        if (!taken.contains(suffix)) return parentNo + suffix;
    }
}

void SyncService::insertClaimed(ClaimKind kind, const QString& id, Json row) {
    // The claim made the record numbered: a "pending" mark left on the copy no longer holds.
    row.erase("serialStatus");
    bool stored = false;
    switch (kind) {
    case Kind::Accounts: {
        Account account = Account::fromMap(claimedAccountRow(id, row));
        account.syncStatus = 1;
        // Replaces a row with the same id; another account's number is never overwritten (the
        // unique number refuses the write instead).
        _db.transaction([&] {
            _db.execute("DELETE FROM accounts WHERE id = ?", Json::array({id.toStdString()}));
            _db.insertRow("accounts", account.toMap());
        });
        // One account into the chart the screens read; a reload of the whole chart costs more than the claim.
        if (!_service.accounts.replace(account)) _service.accounts.append(account);
        stored = true;
        DatabaseListener::fire(_service.databaseListener().onAccountCreated, account);
        break;
    }
    case Kind::Purchases:
        _service.purchaseHelper->applyServerUpsert(row);
        stored = _service.purchaseHelper->findPurchase(id).has_value();
        break;
    case Kind::Bonds:
        // Stored and posted through the ledger in one transaction, then made journal lines at
        // once like a pushed voucher (the cloud holds the claimed copy already). One whose
        // accounts are not here yet stays a voucher, queued like a local one.
        _service.bondHelper->applyServerUpsert(row);
        stored = _service.bondHelper->findBond(id).has_value();
        if (stored) {
            if (BondToJournalEntryMigration(_db).runOnWholeShop() > 0) {
                _service.reloadAccountCache();
                _service.reloadCachedCounters();
                _service.databaseListener().notifyUIUpdate(QStringLiteral("journal_entries"));
            }
            if (_service.bondHelper->findBond(id)) markForSync(QStringLiteral("bonds"), id, kCreate);
            _service.databaseListener().notifyUIUpdate(QStringLiteral("bonds"));
        }
        break;
    case Kind::JournalEntries:
        _service.journalEntryHelper->applyServerUpsert(row);
        stored = _service.journalEntryHelper->findJournalEntryWithLines(id).has_value();
        break;
    }
    if (!stored) throw std::runtime_error("the claimed record was not stored");
}

QCoro::Task<void> SyncService::claimRow(ClaimKind kind, Json row) {
    const QString tag = tagOf(kind);
    const QString id = textField(row, "_id");
    const QString parentNo = textField(row, "parentNo");
    if (kind == Kind::Accounts && (id.isEmpty() || parentNo.isEmpty())) {
        qInfo().noquote() << "[pending-accounts] skip row with missing id/parentNo";
        co_return;
    }
    if (id.isEmpty()) co_return;

    // The number is taken from the counter before the claim, so no local document can take it
    // while the claim is out; a refusal gives it back when nothing later was taken.
    QString number;
    std::optional<QString> failure;
    try {
        switch (kind) {
        case Kind::Accounts: number = nextFreeChildAccountNo(parentNo); break;
        case Kind::Purchases: number = co_await _service.reserveNextBuyNo(); break;
        case Kind::Bonds: number = co_await _service.reserveNextBondNo(); break;
        case Kind::JournalEntries: number = co_await _service.reserveNextJournalEntryNo(); break;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure) {
        qWarning().noquote() << tag + id + " failed: " + *failure;
        co_return;
    }

    Json claim = Json::object();
    claim[numberKeyOf(kind)] = number.toStdString();
    const QString path = "/pending/" + wordOf(kind) + "/" + QString::fromLatin1(QUrl::toPercentEncoding(id)) + "/claim";
    const CloudReply reply = co_await request("PUT", path, std::move(claim));
    if (reply.ok()) {
        if (reply.status != 200) co_return;  // the cloud may hold the number: it stays taken
        const auto body = answerJson(reply);
        const Json claimed = body && body->is_object() && body->contains("row") && !(*body)["row"].is_null() ? (*body)["row"] : Json::object();
        if (!body || !body->is_object() || !claimed.is_object()) {
            qWarning().noquote() << tag + id + " failed: the claim's answer holds no record";
            co_return;
        }
        if (!claimed.empty()) {
            try {
                insertClaimed(kind, id, claimed);
            } catch (const JournalEntryInvalid& refused) {
                // The claimed copy breaks the books: kept aside with its reason, nothing applied.
                const QString reason = QString::fromUtf8(refused.what());
                qWarning().noquote() << tag + "refused " + id + ": " + reason;
                keepRefused({QStringLiteral("claim:") + id, wordOf(kind), QStringLiteral("claim"), id, reason, DateTime::now()}, claimed);
            } catch (const std::exception& e) {
                qWarning().noquote() << tag + "insert failed for " + id + ": " + QString::fromUtf8(e.what());
            }
        }
        qInfo().noquote() << tag + "claimed " + id + " → " + number;
        co_return;
    }
    // Without an answer the cloud may have taken the number: it is kept (a gap, never a clash).
    if (reply.status != 0) {
        switch (kind) {
        case Kind::Accounts: break;
        case Kind::Purchases: _service.giveBackBuyNo(number); break;
        case Kind::Bonds: _service.giveBackBondNo(number); break;
        case Kind::JournalEntries: _service.giveBackJournalEntryNo(number); break;
        }
    }
    if (reply.status == 409) {
        qInfo().noquote() << tag + "409 on " + id + (kind == Kind::Accounts ? QStringLiteral(", will retry next tick") : QStringLiteral(", retry next tick"));
    } else {
        qWarning().noquote() << tag + id + " failed: " + answerError(reply);
    }
}

QCoro::Task<void> SyncService::claimPass(ClaimKind kind) {
    const QString tag = tagOf(kind);
    const CloudReply reply = co_await request("GET", "/pending/" + wordOf(kind));
    // The pulls count for the tick's back-off like the uploads.
    if (reply.unreachable()) cloudUnreachable();
    else cloudReached();
    const auto body = answerJson(reply);
    if (!reply.ok() || (body && !body->is_array() && !body->is_null())) {
        qWarning().noquote() << tag + "pull failed: " + (reply.ok() ? QStringLiteral("the answer is not a list") : answerError(reply));
        co_return;
    }
    const Json rows = body && body->is_array() ? *body : Json::array();
    if (rows.empty()) co_return;
    qInfo().noquote() << tag + QString::number(rows.size()) + " row(s) to claim";
    for (const Json& row : rows) co_await claimRow(kind, row);
}

QCoro::Task<void> SyncService::claimPending(ClaimKind kind) {
    const int key = int(kind);
    // A claimed document takes the next number of a series a recovery has not restored yet.
    if (!_baseUrl || recoveryUnfinished()) co_return;
    if (_claiming.contains(key)) {
        _claimAgain.insert(key);
        co_return;
    }
    _claiming.insert(key);
    do {
        _claimAgain.remove(key);
        try {
            co_await claimPass(kind);
        } catch (const std::exception& e) {
            qWarning().noquote() << tagOf(kind) + "pull failed: " + QString::fromUtf8(e.what());
        }
    } while (_claimAgain.contains(key));
    _claiming.remove(key);
}

QCoro::Task<void> SyncService::claimPendingAccounts() { return claimPending(Kind::Accounts); }
QCoro::Task<void> SyncService::claimPendingPurchases() { return claimPending(Kind::Purchases); }
QCoro::Task<void> SyncService::claimPendingBonds() { return claimPending(Kind::Bonds); }
QCoro::Task<void> SyncService::claimPendingJournalEntries() { return claimPending(Kind::JournalEntries); }

}  // namespace korvi
