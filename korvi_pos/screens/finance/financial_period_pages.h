#pragma once
// The finance hub's two period pages: every period as a card with its figures (an open period's
// figures computed live on a worker, the newest load winning), and the page that closes one open
// period after its checks, with its ending inventory and options.
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/ledger/financial_period_helper.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>


namespace korvi {

class AppProvider;
class DatabaseService;

// A period for the pages: {id, name, dates, status, look ("open", "closed", "locked", "unknown"),
// isOpen, isClosed (status exactly so), isYearEnd, revenue, expenses, netIncome, assets,
// liabilities, equity (formatted), netNegative, showNet, closedBy, closedAt, notes}. `live`
// replaces the stored totals when given.
// `closedByName`: the name of the user who closed it, shown in place of the stored id.
QVariantMap periodCard(const FinancialPeriod& period, const PeriodTotals* live = nullptr, const QString& closedByName = {});
// d/m/yyyy without leading zeros.
QString periodDay(const DateTime& at);

class PreviousPeriodsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    // The cards the filter lets through, in load order.
    Q_PROPERTY(QVariantList periods READ periods NOTIFY changed)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    bool loading() const { return _loading; }
    QString filter() const { return _filter; }
    void setFilter(const QString& filter);
    int totalCount() const { return int(_periods.size()); }
    QVariantList periods() const;
    bool shown() const { return _shown; }
    void setShown(bool shown);

    // Shows the stored periods at once; the open ones' live totals follow from a worker.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();
    void loaded();  // the live totals of the newest load are in
    void message(const QString& text, const QString& tone);

private:
    void applyTotals(quint64 generation, const std::map<QString, PeriodTotals>& totals);

    QPointer<AppProvider> _provider;
    std::vector<FinancialPeriod> _periods;
    std::map<QString, PeriodTotals> _live;
    QHash<QString, QString> _userNames;  // closedBy id → name
    QString _filter = QStringLiteral("all");
    bool _loading = true;
    bool _shown = true;
    quint64 _generation = 0;
};

class ClosePeriodState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(bool loadingPeriods READ loadingPeriods NOTIFY changed)
    Q_PROPERTY(bool computing READ computing NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    Q_PROPERTY(QVariantList openPeriods READ openPeriods NOTIFY changed)
    Q_PROPERTY(bool hasPeriod READ hasPeriod NOTIFY changed)
    Q_PROPERTY(QVariantMap period READ period NOTIFY changed)
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    // {revenue, expenses, netIncome, assets, liabilities, equity} formatted, and netNegative.
    Q_PROPERTY(QVariantMap totals READ totals NOTIFY changed)
    // [{accountNo, name, amount, negative}] without zero balances, by number as text.
    Q_PROPERTY(QVariantList balanceRows READ balanceRows NOTIFY changed)
    Q_PROPERTY(bool createNext READ createNext WRITE setCreateNext NOTIFY changed)
    Q_PROPERTY(bool yearEnd READ yearEnd WRITE setYearEnd NOTIFY changed)
    Q_PROPERTY(QString inventoryValue MEMBER _inventoryValue NOTIFY changed)
    Q_PROPERTY(QString inventoryNote MEMBER _inventoryNote NOTIFY changed)
    Q_PROPERTY(QString closingNotes MEMBER _closingNotes NOTIFY changed)
    Q_PROPERTY(bool isAdministrator READ isAdministrator NOTIFY changed)
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    bool loadingPeriods() const { return _loadingPeriods; }
    bool computing() const { return _computing; }
    bool closing() const { return _closing; }
    QVariantList openPeriods() const;
    bool hasPeriod() const { return _period.has_value(); }
    QVariantMap period() const;
    QStringList errors() const { return _errors; }
    QStringList warnings() const { return _warnings; }
    QVariantMap totals() const;
    QVariantList balanceRows() const;
    bool createNext() const { return _createNext; }
    void setCreateNext(bool on);
    bool yearEnd() const { return _yearEnd; }
    void setYearEnd(bool on);
    bool isAdministrator() const;
    bool canClose() const;
    bool shown() const { return _shown; }
    void setShown(bool shown);

    // The hub's hand-over (a period card or its id) or nothing: the open periods to choose from.
    Q_INVOKABLE void start(const QVariant& handedOver);
    Q_INVOKABLE void loadOpenPeriods();
    // A tap on a card: the period's stored ending inventory fills the inputs.
    Q_INVOKABLE void choose(const QString& id);
    // The header's back arrow.
    Q_INVOKABLE void back();
    // The ending-inventory check before the confirmation; false (with the message) stops the close.
    Q_INVOKABLE bool checkBeforeConfirm();
    // After the confirmation: one transaction; true when closed (then `finished` is emitted).
    Q_INVOKABLE bool closePeriod();

Q_SIGNALS:
    void changed();
    void computed();  // the newest figures are in
    void finished();  // the period is closed: the hub closes
    void message(const QString& text, const QString& tone);

private:
    void select(const FinancialPeriod& period, bool fillInventory);
    void compute();
    DatabaseService* service() const;

    QPointer<AppProvider> _provider;
    std::vector<FinancialPeriod> _open;
    std::optional<FinancialPeriod> _period;
    FinancialPeriod::BalanceMap _balances;
    PeriodTotals _totals;
    QStringList _errors, _warnings;
    bool _loadingPeriods = false, _computing = false, _closing = false;
    bool _createNext = true, _yearEnd = false, _shown = true;
    QString _inventoryValue, _inventoryNote, _closingNotes;
    quint64 _generation = 0;
};

}  // namespace korvi
