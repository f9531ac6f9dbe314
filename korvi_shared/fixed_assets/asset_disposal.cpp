#include "korvi_shared/fixed_assets/asset_disposal.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/utils/money.h"

#include <algorithm>

namespace korvi {
namespace {

// A line of `debitCents` or else `creditCents` on the account.
JournalEntryLine lineOn(const Account& account, qint64 debitCents, qint64 creditCents) {
    const QString id = account.id.value_or(QString());
    return debitCents != 0 ? JournalEntryLine::makeDebit(id, account.name, account.accountNo, money::fromCents(debitCents))
                           : JournalEntryLine::makeCredit(id, account.name, account.accountNo, money::fromCents(creditCents));
}

// In cents, what runs of the month of `date` or later posted for the asset: months not yet begun
// at the disposal, which it takes back.
qint64 depreciationFromMonthOf(SqliteDatabase& db, const FixedAsset& asset, const DateTime& date) {
    const DateTime day = date.toLocal();
    const Json v = db.queryValue(
        "SELECT SUM(l.credit - l.debit) FROM depreciation_runs r JOIN journal_entry_lines l ON l.journalEntryId = r.journalEntryId "
        "WHERE l.note = ? AND l.accountId = ? AND r.year * 12 + r.month >= ?",
        Json::array({asset.id.value_or(QString()).toStdString(), asset.accumDeprAccountId.toStdString(),
                     day.year() * 12 + day.month()}));
    return v.is_number() ? std::max<qint64>(0, money::toCents(v.get<double>())) : 0;
}

}  // namespace

std::vector<JournalEntryLine> disposalLines(const FixedAsset& asset, DisposalMode mode, double proceeds,
                                            const DisposalAccounts& accounts, const DisposalReversal& reversal) {
    // In cents: each line is posted rounded to the cent, so the book value and the gain or loss
    // are taken from the rounded cost and accumulated depreciation, or the entry would not
    // balance when both end in half a cent.
    const qint64 cost = money::toCents(asset.acquisitionCost);
    const qint64 accumulated = money::toCents(asset.accumulatedDepreciation);
    const qint64 book = cost - accumulated;
    const qint64 cleared = accumulated + reversal.cents;  // all the record holds
    std::vector<JournalEntryLine> lines;
    const auto add = [&lines](const Account& account, qint64 debitCents, qint64 creditCents) {
        if (debitCents != 0 || creditCents != 0) lines.push_back(lineOn(account, debitCents, creditCents));
    };
    if (mode == DisposalMode::sale) {
        add(accounts.proceeds.value_or(Account{}), money::toCents(proceeds), 0);
        add(accounts.accumulated, cleared, 0);
        add(accounts.asset, 0, cost);
        const qint64 gain = money::toCents(proceeds) - book;
        if (gain > 0) add(accounts.gain, 0, gain);
        if (gain < 0) add(accounts.loss, -gain, 0);
    } else {
        add(accounts.accumulated, cleared, 0);
        if (book > 0) add(accounts.loss, book, 0);
        add(accounts.asset, 0, cost);
    }
    if (reversal.cents > 0) add(reversal.expense, 0, reversal.cents);
    return lines;
}

double accumulatedDepreciationAt(SqliteDatabase& db, const FixedAsset& asset, const DateTime& date) {
    const qint64 recorded = money::toCents(asset.accumulatedDepreciation);
    return money::fromCents(recorded - std::min(recorded, depreciationFromMonthOf(db, asset, date)));
}

JournalEntry disposeFixedAsset(DatabaseService& service, const DisposalRequest& request) {
    SqliteDatabase& db = service.database();
    JournalEntry posted;
    {
        SqliteTransaction txn(db);
        const auto asset = service.fixedAssetHelper->findFixedAsset(request.assetId);
        if (!asset) throw AssetDisposalError(AssetDisposalError::Reason::assetNotFound, "asset not found");
        if (asset->status != QLatin1String("active"))
            throw AssetDisposalError(AssetDisposalError::Reason::alreadyDisposed, "asset already disposed");

        const DateTime now = DateTime::now();
        const auto due = service.depreciationRunHelper->monthsDueBefore(*asset, request.date, now);
        if (!due.empty()) {
            QStringList months;
            for (const auto& [year, month] : due) months << QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
            throw AssetDisposalError(AssetDisposalError::Reason::depreciationDue, "depreciation due before the disposal", months);
        }

        // The book value is the one at the disposal's date: what runs posted for the asset for
        // its month or later is taken back, and the accumulated depreciation is cleared of all
        // the record holds.
        const qint64 recordedCents = money::toCents(asset->accumulatedDepreciation);
        DisposalReversal reversal;
        reversal.cents = std::min(recordedCents, depreciationFromMonthOf(db, *asset, request.date));
        const qint64 atDate = recordedCents - reversal.cents;
        FixedAsset atDisposal = *asset;
        atDisposal.accumulatedDepreciation = money::fromCents(atDate);
        if (reversal.cents > 0) {
            const auto expense = service.accountHelper->findAccount(asset->deprExpenseAccountId);
            if (expense) reversal.expense = *expense;
            else reversal.expense.id = asset->deprExpenseAccountId;
        }

        JournalEntry entry;
        entry.createdAt = now;
        entry.serialNo = service.journalEntryHelper->nextSerialNoInTxn();
        // A disposal dated before the open period is posted on its first day, its note naming the date.
        entry.date = FinancialPeriodHelper::postingDateOn(db, request.date);
        entry.lines = disposalLines(atDisposal, request.mode, request.proceeds, request.accounts, reversal);
        const QString date = QString::fromStdString(request.date.toLocal().toIso().substr(0, 10));
        entry.note = entry.date.sameAs(request.date)
                         ? logicText("assetDisposalNote", QStringLiteral("Disposal of %1").arg(asset->name), {asset->name})
                         : logicText("assetDisposalLateNote",
                                     QStringLiteral("Disposal of %1 on %2, posted in the open period").arg(asset->name, date),
                                     {asset->name, date});
        entry.type = QStringLiteral("asset_disposal");
        entry.user = request.userId;
        entry.userName = request.userName;
        try {
            posted = service.journalEntryHelper->createJournalEntryInTxn(entry, txn);
        } catch (const JournalEntryInvalid& e) {
            throw AssetDisposalError(AssetDisposalError::Reason::postRefused, e.what());
        }
        const std::optional<double> proceeds =
            request.mode == DisposalMode::sale ? std::optional<double>(request.proceeds) : std::nullopt;
        if (!service.fixedAssetHelper->markDisposed(request.assetId, request.date, posted.id.value_or(QString()),
                                                    request.notes, proceeds)) {
            throw AssetDisposalError(AssetDisposalError::Reason::alreadyDisposed, "asset already disposed");
        }
        // The record keeps what the books hold for it at the disposal's date.
        const double change = money::fromCents(atDate - recordedCents);
        if (change != 0) service.fixedAssetHelper->bumpAccumulatedDepreciation(request.assetId, change);
        txn.commit();
    }
    service.journalEntryHelper->applyJournalEntryPostCommit(posted);
    return posted;
}

}  // namespace korvi
