#pragma once
// The last question before a stocktake is posted: the plan's figures (how many adjustments, how
// many up and down, the net value), the moved-during-count warning, and the answer. Confirm is
// offered only for a plan with adjustments and answers once, however often it is pressed.
#include "korvi_shared/catalog/stocktake_helper.h"

#include <QObject>
#include <QString>

namespace korvi {

class PostStocktakeDialogState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasAdjustments READ hasAdjustments NOTIFY changed)
    Q_PROPERTY(int adjustmentCount READ adjustmentCount NOTIFY changed)
    Q_PROPERTY(int positiveCount READ positiveCount NOTIFY changed)
    Q_PROPERTY(int negativeCount READ negativeCount NOTIFY changed)
    Q_PROPERTY(QString netText READ netText NOTIFY changed)
    Q_PROPERTY(bool netNegative READ netNegative NOTIFY changed)
    Q_PROPERTY(bool showNoEntryLine READ showNoEntryLine NOTIFY changed)
    Q_PROPERTY(int movedCount READ movedCount NOTIFY changed)
    Q_PROPERTY(QString movedWarning READ movedWarning NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
public:
    using QObject::QObject;

    void show(const StocktakePlan& plan);
    const StocktakePlan& plan() const { return _plan; }
    bool isOpen() const { return _open; }
    bool busy() const { return _busy; }
    // While the post runs the dialog stays up with its progress; both buttons are off.
    void setBusy(bool busy);
    void close();

    bool hasAdjustments() const { return !_plan.adjustments.empty(); }
    int adjustmentCount() const { return int(_plan.adjustments.size()); }
    int positiveCount() const;
    int negativeCount() const { return adjustmentCount() - positiveCount(); }
    QString netText() const;
    bool netNegative() const;
    // The plan books no journal entry (net under 0.005 either way).
    bool showNoEntryLine() const { return hasAdjustments() && !_plan.hasJournalEntry(); }
    int movedCount() const { return int(_plan.moved().size()); }
    QString movedWarning() const;
    bool canConfirm() const { return _open && !_busy && !_answered && hasAdjustments(); }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void confirmed();
    void cancelled();

private:
    StocktakePlan _plan;
    bool _open = false;
    bool _busy = false;
    bool _answered = false;
};

}  // namespace korvi
