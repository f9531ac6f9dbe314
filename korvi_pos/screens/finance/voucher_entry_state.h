#pragma once
// The quick voucher screen's rules ("/bond"): the kind, the two accounts or the compound lines,
// the amounts as typed, what may be saved, the preview, and saving one journal entry (printed on
// request). The view binds to it; the journal entry store does the posting.
#include "korvi_pos/screens/finance/chart_index.h"
#include "korvi_pos/screens/finance/voucher_kinds.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/device/user.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class DatabaseService;

class VoucherEntryState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QVariantList kinds READ kindMaps CONSTANT)
    Q_PROPERTY(int kind READ kindIndex WRITE selectKindIndex NOTIFY changed)
    Q_PROPERTY(bool compound READ isCompound NOTIFY changed)
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
    Q_PROPERTY(QVariantList fromAccounts READ fromAccountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QVariantList toAccounts READ toAccountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QVariantList lineAccounts READ lineAccountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QVariantMap fromAccount READ fromAccountMap NOTIFY changed)
    Q_PROPERTY(QVariantMap toAccount READ toAccountMap NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE typeAmount NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lineMaps NOTIFY changed)
    Q_PROPERTY(QString totalDebitText READ totalDebitText NOTIFY changed)
    Q_PROPERTY(QString totalCreditText READ totalCreditText NOTIFY changed)
    Q_PROPERTY(bool balanced READ compoundBalanced NOTIFY changed)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
    Q_PROPERTY(bool sameAccount READ sameAccount NOTIFY changed)
    Q_PROPERTY(bool showBalanceWarning READ showBalanceWarning NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString previewTag READ previewTag NOTIFY changed)
    Q_PROPERTY(QString previewHint READ previewHint NOTIFY changed)
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
public:
    struct Line {
        std::optional<Account> account;
        QString debit;
        QString credit;
    };

    explicit VoucherEntryState(QObject* parent = nullptr);
    VoucherEntryState(AppProvider* provider, QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    // Kind.
    VoucherKind kind() const { return _kind; }
    void selectKind(VoucherKind kind);
    int kindIndex() const { return int(_kind); }
    Q_INVOKABLE void selectKindIndex(int index);
    bool isCompound() const { return _kind == VoucherKind::compound; }
    QString accent() const { return QString::fromLatin1(voucherKind(_kind).accent); }
    QString kindLabel() const { return voucherKindLabel(_kind); }
    QVariantList kindMaps() const;

    // The accounts offered: posting accounts by number as text; the sides keep those their
    // kind accepts.
    std::vector<Account> offeredAccounts() const;
    std::vector<Account> sideAccounts(bool fromSide) const;
    bool accepts(bool fromSide, const Account& account) const;
    QVariantList fromAccountMaps() const;
    QVariantList toAccountMaps() const;
    QVariantList lineAccountMaps() const;

    // Two-account form.
    Q_INVOKABLE void chooseFrom(const QString& accountId);
    Q_INVOKABLE void chooseTo(const QString& accountId);
    const std::optional<Account>& from() const { return _from; }
    const std::optional<Account>& to() const { return _to; }
    QVariantMap fromAccountMap() const;
    QVariantMap toAccountMap() const;
    QString amountText() const { return _amount; }
    Q_INVOKABLE void typeAmount(const QString& text);
    QString note() const { return _note; }
    void setNote(const QString& note);
    double amountValue() const { return readAmount(_amount); }
    bool sameAccount() const;
    bool amountExceedsBalance() const;
    bool showBalanceWarning() const;
    bool canSaveTwoLine() const;

    // Compound form.
    const std::vector<Line>& compoundLines() const { return _lines; }
    QVariantList lineMaps() const;
    Q_INVOKABLE void chooseLineAccount(int line, const QString& accountId);
    Q_INVOKABLE void typeLineDebit(int line, const QString& text);
    Q_INVOKABLE void typeLineCredit(int line, const QString& text);
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(int line);
    double totalDebit() const;
    double totalCredit() const;
    double delta() const { return totalDebit() - totalCredit(); }
    bool compoundBalanced() const;
    bool canSaveCompound() const;
    QString totalDebitText() const;
    QString totalCreditText() const;
    QString differenceText() const;

    bool canSave() const { return isCompound() ? canSaveCompound() : canSaveTwoLine(); }
    bool saving() const { return _saving; }
    QString errorText() const { return _error; }

    // Preview.
    QString previewTag() const;
    QString previewHint() const;
    QVariantList previewRows() const;

    // Stores the voucher (printing it when asked); the stored entry, or none with the reason in
    // errorText.
    QCoro::Task<std::optional<JournalEntry>> save(bool print);
    Q_INVOKABLE void saveFromView(bool print);
    Q_INVOKABLE void resetForm();
    // Re-reads the cached chart; the lists are rebuilt only when it changed.
    Q_INVOKABLE void refresh() { refreshAccounts(); }

Q_SIGNALS:
    void changed();
    void accountsChanged();
    // The green confirmation after a save.
    void saved(const QString& message);

private:
    DatabaseService* database() const;
    const Account* cached(const QString& id) const;
    void refreshAccounts();
    void ensureMinLines();
    JournalEntry buildEntry(const User& user) const;
    // The stored entry type: the kind's, except that a receipt from the owners' equity is their
    // deposit and a payment to it their withdrawal, whichever chip was used.
    QString storedType() const;
    std::optional<Account> pick(const QString& id) const;

    QPointer<AppProvider> _provider;
    std::function<DateTime()> _clock = [] { return DateTime::now(); };
    VoucherKind _kind = VoucherKind::transfer;
    std::optional<Account> _from;
    std::optional<Account> _to;
    QString _amount = QStringLiteral("0.00");
    QString _note;
    std::vector<Line> _lines;
    bool _saving = false;
    QString _error;
    ChartIndex _chart;
    quint64 _listsRevision = ~quint64(0);
    QVariantList _fromMaps, _toMaps, _lineMaps;
};

}  // namespace korvi
