#pragma once
// Selling or scrapping a fixed asset: one balanced "asset_disposal" entry that takes the asset
// and its accumulated depreciation off the books (what the proceeds leave over or under the book
// value goes to the gain or the loss account), and the asset marked disposed with a reference to
// that entry, both in one transaction.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/ledger/journal_entry.h"

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

enum class DisposalMode { sale, scrap };

// The accounts a disposal posts to.
struct DisposalAccounts {
    Account asset;
    Account accumulated;
    Account gain;
    Account loss;
    std::optional<Account> proceeds;  // where a sale's money went
};

struct DisposalRequest {
    QString assetId;
    DisposalMode mode = DisposalMode::sale;
    DateTime date;
    double proceeds = 0;  // a sale's; a scrap has none
    DisposalAccounts accounts;
    std::optional<QString> notes;
    QString userId;
    QString userName;
};

// A disposal that did not go through; nothing of it was stored.
class AssetDisposalError : public std::runtime_error {
public:
    enum class Reason { assetNotFound, alreadyDisposed, postRefused, depreciationDue };
    AssetDisposalError(Reason reason, const std::string& what, QStringList months = {})
        : std::runtime_error(what), _reason(reason), _months(std::move(months)) {}
    Reason reason() const { return _reason; }
    // For depreciationDue: the months still to run, "yyyy-MM".
    const QStringList& months() const { return _months; }

private:
    Reason _reason;
    QStringList _months;
};

// Depreciation already posted for months from the disposal's on: the disposal takes it back.
struct DisposalReversal {
    Account expense;
    qint64 cents = 0;
};

// The entry's lines in whole cents (cost, accumulated depreciation and proceeds rounded first,
// the rest taken from those); A is the asset's accumulated depreciation at the disposal's date.
// Sale: Dr proceeds P, Dr accumulated A, Cr asset C, then the gain (Cr) or loss (Dr) of
// P − (C − A) unless it is exactly 0. Scrap: Dr accumulated A, Dr loss the book value when above
// 0, Cr asset C. A reversal R adds R to the accumulated line and credits R to the expense. No
// line of 0.
std::vector<JournalEntryLine> disposalLines(const FixedAsset& asset, DisposalMode mode, double proceeds,
                                            const DisposalAccounts& accounts, const DisposalReversal& reversal = {});

// The asset's accumulated depreciation a disposal dated `date` takes: the record's, less what
// runs of that month or later posted (taken back by the disposal).
double accumulatedDepreciationAt(SqliteDatabase& db, const FixedAsset& asset, const DateTime& date);

// Posts the disposal of the stored asset (its figures as read inside the transaction) under the
// next journal number, its note in the language in force, and marks it disposed; returns the
// posted entry. The book value is the one at the disposal's date: depreciation a run posted for
// the disposal's month or later is reversed in the same entry. Dated in a closed
// period, the entry is posted on the open period's first day and its note gives the date. Throws AssetDisposalError when the asset is gone or no longer active, when a
// month before the disposal's still waits for its depreciation run (the book value would be
// taken before it), or when the entry is refused (unbalanced); storage failures are thrown on.
// Either way nothing is stored.
JournalEntry disposeFixedAsset(DatabaseService& service, const DisposalRequest& request);

}  // namespace korvi
