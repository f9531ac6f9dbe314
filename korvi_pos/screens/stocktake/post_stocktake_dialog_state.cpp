/*
 * Holds a copy of the plan from one show() to the next and derives the figures from it on demand.
 * The owner drives it with show(), setBusy() and close() and hears the answer through confirmed or
 * cancelled.
 */
#include "korvi_pos/screens/stocktake/post_stocktake_dialog_state.h"

#include "korvi_shared/l10n/logic_text.h"

#include <cmath>

namespace korvi {

void PostStocktakeDialogState::show(const StocktakePlan& plan) {
    _plan = plan;
    _open = true;
    _busy = false;
    _answered = false;
    Q_EMIT changed();
}

void PostStocktakeDialogState::setBusy(bool busy) {
    _busy = busy;
    Q_EMIT changed();
}

void PostStocktakeDialogState::close() {
    _open = false;
    _busy = false;
    Q_EMIT changed();
}

int PostStocktakeDialogState::positiveCount() const {
    int n = 0;
    for (const StocktakeAdjustment& a : _plan.adjustments)
        if (a.delta > 0) ++n;
    return n;
}

QString PostStocktakeDialogState::netText() const {
    // Rounded first, so a value just under zero shows 0.00 and not -0.00.
    const double cents = std::round(_plan.netValue * 100);
    // A net value of -0.004 gives -0.4 cents, rounds to -0 and is shown as 0.00.
    return QString::number(cents == 0 ? 0.0 : cents / 100, 'f', 2);
}

// Follows the rounded text, so -0.004 does not count as negative.
bool PostStocktakeDialogState::netNegative() const { return _plan.netValue < 0 && netText() != QLatin1String("0.00"); }

QString PostStocktakeDialogState::movedWarning() const {
    const int moved = movedCount();
    if (moved == 0) return {};
    return logicCountText("movedDuringCountWarning", moved,
                          QStringLiteral("%1 item changed after it was counted — recount it before posting."),
                          QStringLiteral("%1 items changed after they were counted — recount them before posting."));
}

void PostStocktakeDialogState::confirm() {
    if (!canConfirm()) return;
    // Set before the signals, so a second press or a confirm() from a slot fails canConfirm()
    // until the next show().
    _answered = true;
    Q_EMIT changed();
    Q_EMIT confirmed();
}

void PostStocktakeDialogState::cancel() {
    if (_busy) return;
    _answered = true;
    close();
    // The dialog is already closed when listeners hear this.
    Q_EMIT cancelled();
}

}  // namespace korvi
