#include "korvi_shared/fixed_assets/asset_disposal.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/money.h"

namespace korvi {
namespace {

// A line of `debitCents` or else `creditCents` on the account.
JournalEntryLine lineOn(const Account& account, qint64 debitCents, qint64 creditCents) {
    const QString id = account.id.value_or(QString());
    return debitCents != 0 ? JournalEntryLine::makeDebit(id, account.name, account.accountNo, money::fromCents(debitCents))
                           : JournalEntryLine::makeCredit(id, account.name, account.accountNo, money::fromCents(creditCents));
}

}  // namespace

std::vector<JournalEntryLine> disposalLines(const FixedAsset& asset, DisposalMode mode, double proceeds,
                                            const DisposalAccounts& accounts) {
    // In cents: each line is posted rounded to the cent, so the book value and the gain or loss
    // are taken from the rounded cost and accumulated depreciation, or the entry would not
    // balance when both end in half a cent.
    const qint64 cost = money::toCents(asset.acquisitionCost);
    const qint64 accumulated = money::toCents(asset.accumulatedDepreciation);
    const qint64 book = cost - accumulated;
    std::vector<JournalEntryLine> lines;
    if (mode == DisposalMode::sale) {
        lines.push_back(lineOn(accounts.proceeds.value_or(Account{}), money::toCents(proceeds), 0));
        lines.push_back(lineOn(accounts.accumulated, accumulated, 0));
        lines.push_back(lineOn(accounts.asset, 0, cost));
        const qint64 gain = money::toCents(proceeds) - book;
        if (gain > 0) lines.push_back(lineOn(accounts.gain, 0, gain));
        if (gain < 0) lines.push_back(lineOn(accounts.loss, -gain, 0));
    } else {
        lines.push_back(lineOn(accounts.accumulated, accumulated, 0));
        if (book > 0) lines.push_back(lineOn(accounts.loss, book, 0));
        lines.push_back(lineOn(accounts.asset, 0, cost));
    }
    return lines;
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

        JournalEntry entry;
        entry.createdAt = now;
        entry.serialNo = service.journalEntryHelper->nextSerialNoInTxn();
        // A disposal dated before the open period is posted on its first day.
        entry.date = FinancialPeriodHelper::postingDateOn(db, request.date);
        entry.lines = disposalLines(*asset, request.mode, request.proceeds, request.accounts);
        entry.note = logicText("assetDisposalNote", QStringLiteral("Disposal of %1").arg(asset->name), {asset->name});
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
        txn.commit();
    }
    service.journalEntryHelper->applyJournalEntryPostCommit(posted);
    return posted;
}

}  // namespace korvi
