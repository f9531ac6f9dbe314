#pragma once
// The tax report page: the VAT the ledger shows for a range (output on 216, input on 129, the net
// payable) beside the sales and purchase documents' totals of the same range, the breakdown of
// the calculation on request and a one-page A4 document.
#include "korvi_pos/screens/finance/statement_frame_state.h"
#include "korvi_pos/screens/reports/report_queries.h"

#include <QVariantMap>

namespace korvi {

struct TaxReportFigures {
    reports::VatPosition vat;
    reports::DocumentTotals sales, purchases;
};

class TaxReportPageState : public StatementFrameState {
    Q_OBJECT
    // {vatOutput, vatInput, netVatPayable, salesGross, salesNet, purchasesGross, purchasesNet} as
    // texts with two decimals.
    Q_PROPERTY(QVariantMap figures READ figures NOTIFY changed)
    Q_PROPERTY(QStringList breakdown READ breakdown NOTIFY changed)
    Q_PROPERTY(bool breakdownShown READ breakdownShown WRITE setBreakdownShown NOTIFY changed)
public:
    explicit TaxReportPageState(QObject* parent = nullptr);

    // From 00:00 of the day 30 days before today through today.
    void useDefaultRange();
    const TaxReportFigures& lastFigures() const { return _figures; }
    QVariantMap figures() const;
    // The four lines of the breakdown card, its title first.
    QStringList breakdown() const;
    bool breakdownShown() const { return _breakdownShown; }
    void setBreakdownShown(bool shown);
    Q_INVOKABLE void toggleBreakdown() { setBreakdownShown(!_breakdownShown); }

    Compute computer() const override;

    // Two decimals, a leading minus for negatives, no thousands separator.
    static QString amount(double value);
    static TaxReportFigures compute(SqliteDatabase& db, const std::vector<Account>& chart, const reports::DayPeriod& period);
    struct Labels {
        QString title, output, input, net, sales, purchases, salesGross, salesNet, purchasesGross, purchasesNet;
        QString period;  // "%1" the first day, "%2" the last
        Qt::LayoutDirection direction = Qt::RightToLeft;
    };
    static Labels currentLabels();
    static QByteArray document(const QByteArray& font, const StatementRange& range, const TaxReportFigures& f,
                               const Labels& labels);

private:
    TaxReportFigures _figures;
    bool _breakdownShown = false;
};

}  // namespace korvi
