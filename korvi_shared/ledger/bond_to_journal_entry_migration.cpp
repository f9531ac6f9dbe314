#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/journal_posting.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/sync/sync_queue_writer.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"

#include <QSet>

#include <algorithm>

namespace korvi {

namespace {

const QHash<QString, QString>& directTypes() {
    static const QHash<QString, QString> map = {
        {"sale", "sale"}, {"sale_cash", "sale"}, {"sale_epayment", "sale"}, {"sale_delayed", "sale"},
        {"sale_dual_cash", "sale"}, {"sale_dual_epayment", "sale"},
        {"return", "sale_return"}, {"credit_note", "sale_return"},
        {"purchase", "purchase"}, {"purchase_cash", "purchase"}, {"purchase_epayment", "purchase"},
        {"purchase_delayed", "purchase"}, {"purchase_dual_cash", "purchase"},
        {"purchase_dual_epayment", "purchase"},
        {"purchase_return", "purchase_return"}, {"debit_note", "debit_note"},
    };
    return map;
}

bool subTypeIn(const Account* account, const QSet<QString>& words) {
    return account && words.contains(account->subType);
}

qint64 numberOf(const Json& value) {
    bool ok = false;
    const qint64 n = value.is_string() ? qstr(value).toLongLong(&ok) : value.is_number_integer() ? value.get<qint64>() : 0;
    return value.is_string() && !ok ? 0 : n;
}

}  // namespace

QString mapBondTypeToJEType(const Bond& bond, const std::function<const Account*(const QString&)>& accountOf) {
    if (auto it = directTypes().constFind(bond.type); it != directTypes().constEnd()) return *it;
    if (bond.type != QLatin1String("payment")) return QStringLiteral("manual");

    static const QSet<QString> customer = {"customer", "receivable", "Customer", "Receivable"};
    static const QSet<QString> supplier = {"supplier", "payable", "Supplier", "Payable"};
    static const QSet<QString> cash = {"cash", "bank", "Cash", "Bank"};
    static const QSet<QString> expense = {"expense", "Expense"};
    const Account* from = bond.fromAccount.isEmpty() ? nullptr : accountOf(bond.fromAccount);
    const Account* to = bond.toAccount.isEmpty() ? nullptr : accountOf(bond.toAccount);

    if (subTypeIn(from, customer) || subTypeIn(to, customer)) return QStringLiteral("customer_payment");
    if (subTypeIn(from, supplier) || subTypeIn(to, supplier)) return QStringLiteral("supplier_payment");
    if (subTypeIn(from, cash) && subTypeIn(to, cash)) return QStringLiteral("cash_transfer");
    if (subTypeIn(from, cash) && subTypeIn(to, expense)) return QStringLiteral("expense");
    if (subTypeIn(to, cash) && subTypeIn(from, expense)) return QStringLiteral("expense");
    return QStringLiteral("manual");
}

QSet<QString> BondToJournalEntryMigration::convertedBondIds() {
    QSet<QString> ids;
    const QString open = QStringLiteral("[bondId:");
    for (const Json& row : _db.query("SELECT note FROM journal_entries WHERE note LIKE '%[bondId:%'")) {
        if (!row["note"].is_string()) continue;
        const QString note = qstr(row["note"]);
        for (qsizetype at = note.indexOf(open); at >= 0; at = note.indexOf(open, at + 1)) {
            const qsizetype end = note.indexOf(QLatin1Char(']'), at);
            if (end > at) ids.insert(note.mid(at + open.size(), end - at - open.size()));
        }
    }
    return ids;
}

bool BondToJournalEntryMigration::_noBonds() { return !_db.queryOne("SELECT 1 FROM bonds LIMIT 1").has_value(); }

int BondToJournalEntryMigration::run() {
    try {
        // The empty voucher table first: it answers at once, where the look for converted
        // entries reads every entry of the ledger (seconds at a million entries).
        if (_noBonds()) return 0;
        return convert();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("bond_to_je_migration"), QString::fromUtf8(e.what()));
        throw;
    }
}

int BondToJournalEntryMigration::runOnWholeShop() { return RecoveryMark::unfinished(_db) ? 0 : run(); }

int BondToJournalEntryMigration::convert() {
    std::vector<Account> rows;
    for (const Json& row : _db.query("SELECT * FROM accounts")) {
        Account account = Account::fromMap(row);
        if (account.id && !account.id->isEmpty()) rows.push_back(std::move(account));
    }
    AccountCache chart;
    chart.replaceAll(std::move(rows));
    auto accountOf = [&](const QString& id) -> const Account* { return id.isEmpty() ? nullptr : chart.findById(id); };

    std::vector<Bond> bonds;
    for (const Json& row : _db.query("SELECT * FROM bonds WHERE syncStatus != -1 ORDER BY createdAt, serialNo, rowid"))
        bonds.push_back(Bond::fromMap(row));
    if (bonds.empty()) return 0;
    const auto device = _db.queryOne("SELECT id, currentJournalEntry FROM device LIMIT 1");
    // The entries are numbered and queued on the device's journal: none without one.
    if (!device || !(*device)["id"].is_string()) return 0;
    const QString deviceId = qstr((*device)["id"]);
    // A voucher received again after it was converted is not converted twice.
    const QSet<QString> done = convertedBondIds();

    int converted = 0, skipped = 0;
    QSet<QString> skippedIds;
    // Entries, counter, queue and the emptied table commit together: the vouchers are never lost
    // without their entries, nor converted twice.
    _db.transaction([&] {
        // The entries are numbered on from the journal counter (and past any entry stored above
        // it), so no number is taken twice; the voucher's own number stays in the note.
        qint64 last = numberOf((*device)["currentJournalEntry"]);
        for (const Json& row : _db.query("SELECT serialNo FROM journal_entries WHERE serialNo GLOB '[0-9]*'"))
            last = std::max(last, numberOf(row["serialNo"]));
        SyncQueueWriter queue(_db);
        // The voucher moved the balances when it was stored; its entry moves them again through
        // the ledger, so the voucher's own moves are taken back in the same write.
        LedgerBalances moves(chart);
        for (const Bond& bond : bonds) {
            const QString bondId = bond.id.value_or(QString());
            if (done.contains(bondId)) continue;
            const Account* from = accountOf(bond.fromAccount);
            const Account* to = accountOf(bond.toAccount);
            // A voucher naming a group is booked on the group's posting account.
            const Account* fromLeaf = from ? postingAccountIn(chart, from->accountNo) : nullptr;
            const Account* toLeaf = to ? postingAccountIn(chart, to->accountNo) : nullptr;
            std::optional<QString> refusal;
            if (fromLeaf && toLeaf) {
                JournalEntry entry = entryOf(bond, mapBondTypeToJEType(bond, accountOf), *from, *fromLeaf, *to, *toLeaf,
                                             formatDocumentNo(last + 1));
                refusal = JournalEntryHelper::refusalOn(_db, chart, entry);
                if (!refusal) {
                    postJournalEntryOn(_db, queue, chart, deviceId, std::move(entry), &moves);
                    BondHelper::reverse(moves, bond);
                    ++last;
                    ++converted;
                    continue;
                }
            }
            // Kept for a later conversion: its account may arrive, or its refusal be settled.
            ++skipped;
            skippedIds.insert(bondId);
            if (refusal)
                appLogError(QStringLiteral("bond_to_je_migration"), QStringLiteral("voucher %1 kept: %2").arg(bond.serialNo, *refusal));
        }
        moves.write(_db, &queue);
        // The vouchers read above and converted (now or before): one stored meanwhile waits for
        // the next conversion. Each converted one's entry is queued by now.
        for (const Bond& bond : bonds) {
            if (!skippedIds.contains(bond.id.value_or(QString())))
                _db.execute("DELETE FROM bonds WHERE id = ?", Json::array({bond.id.value_or(QString()).toStdString()}));
        }
    });
    databaseConsole(QStringLiteral("[bond_to_je_migration] converted %1 bond(s) → JEs "
                                   "(kept %2 with missing accounts)")
                        .arg(converted)
                        .arg(skipped));
    return converted;
}

JournalEntry BondToJournalEntryMigration::entryOf(const Bond& bond, const QString& type, const Account& from, const Account& fromLeaf,
                                                  const Account& to, const Account& toLeaf, const QString& serialNo) {
    const QString bondId = bond.id.value_or(QString());
    QString marker = QStringLiteral("[bondId:") + bondId + QStringLiteral("]");
    // A voucher dated inside a closed period (or before the first one) is posted on the open
    // period's first day, so that a closed period keeps the lines its balances were taken from;
    // its own date stays in the note.
    const DateTime posted = FinancialPeriodHelper::postingDateOn(_db, bond.createdAt);
    if (!posted.sameAs(bond.createdAt))
        marker = QString::fromStdString(bond.createdAt.toLocal().toIso().substr(0, 10)) + QStringLiteral(" ") + marker;
    if (!bond.serialNo.isEmpty()) marker = QStringLiteral("Voucher ") + bond.serialNo + QStringLiteral(" ") + marker;
    JournalEntry entry;
    entry.id = BsonId::generate();
    entry.serialNo = serialNo;
    entry.date = posted;
    entry.type = type;
    entry.user = bond.user;
    entry.userName = bond.userName;
    entry.note = bond.note && !bond.note->isEmpty() ? *bond.note + QStringLiteral(" ") + marker : marker;
    entry.createdAt = bond.createdAt;
    auto line = [&](const Account& named, const Account& leaf, const QString& givenName, double debit, double credit) {
        JournalEntryLine l;
        l.accountId = *leaf.id;
        l.accountNo = leaf.accountNo;
        // The voucher's own name of the account, unless it named the group above the line's account.
        l.accountName = givenName.isEmpty() || named.id != leaf.id ? leaf.name : givenName;
        l.debit = debit;
        l.credit = credit;
        return l;
    };
    entry.lines = {line(to, toLeaf, bond.toName, bond.price, 0), line(from, fromLeaf, bond.fromName, 0, bond.price)};
    return entry;
}

}  // namespace korvi
