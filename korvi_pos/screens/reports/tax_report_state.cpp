/*
 * Works out the VAT position and document totals of a range, shows them as texts and draws them as
 * one A4 page. computer() packs the labels into a job that calls compute and document, then
 * returns the sums as a single row of raw numbers. When the frame signals loaded, the
 * constructor's handler unpacks that row into _figures, from which figures() and breakdown() make
 * their texts. The short keys of that row are a private agreement between the two ends and must
 * change together.
 */
#include "korvi_pos/screens/reports/tax_report_state.h"

#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_font.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_logic_lookup.h"

#include <cmath>

namespace korvi {
namespace {

constexpr double kMargin = 56.69;  // 2 cm, as the other statements
// U+2212, the true minus sign, set between the terms of the breakdown; amount() itself writes the
// plain hyphen for negatives.
const QString kMinus = QStringLiteral(" \u2212 ");

doc::BlockPtr words(const doc::DocFont& font, const QString& t, double size, doc::HAlign align = doc::HAlign::Center) {
    doc::TextStyle s;
    s.size = size;
    s.align = align;
    return doc::text(font, t, s);
}

// Fixed left to right, so that a leading minus or the parentheses keep their place around the
// digits in a right-to-left document.
doc::BlockPtr figureText(const doc::DocFont& font, const QString& t, double size) {
    doc::TextStyle s;
    s.size = size;
    s.direction = Qt::LeftToRight;
    return doc::text(font, t, s);
}

// The label where the line starts in the document's direction, its figure at the other end.
doc::BlockPtr row(const doc::DocFont& font, Qt::LayoutDirection direction, const QString& label, const QString& value,
                  double size = 13) {
    // The label flexes to take the width left over and the figure keeps its natural width, which
    // pushes the figure to the far end. The label is aligned to the reading start, the right edge
    // in a right-to-left document.
    auto line = std::make_shared<doc::RowBlock>(direction, 8, doc::VAlign::Center);
    const doc::HAlign start = direction == Qt::RightToLeft ? doc::HAlign::Right : doc::HAlign::Left;
    line->flex(words(font, label, size, start));
    line->natural(figureText(font, value, size));
    return line;
}

}  // namespace

TaxReportPageState::TaxReportPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("tax-report"), QStringLiteral("Error loading tax report data"), parent) {
    useDefaultRange();
    // Unpacks the single row written by computer(). With no row, or an empty one, the previous
    // figures stay and changed is not emitted from here.
    connect(this, &StatementFrameState::loaded, this, [this] {
        const QVariantMap f = result().rows.isEmpty() ? QVariantMap() : result().rows.front().toMap();
        if (f.isEmpty()) return;
        // Filled by position: debit then credit of 216, then debit then credit of 129. The pairs
        // below are gross, then tax.
        _figures.vat = {f[QStringLiteral("d216")].toDouble(), f[QStringLiteral("c216")].toDouble(),
                        f[QStringLiteral("d129")].toDouble(), f[QStringLiteral("c129")].toDouble()};
        _figures.sales = {f[QStringLiteral("sg")].toDouble(), f[QStringLiteral("st")].toDouble()};
        _figures.purchases = {f[QStringLiteral("pg")].toDouble(), f[QStringLiteral("pt")].toDouble()};
        Q_EMIT changed();
    });
}

// Both ends count: with 31 March as today the range starts on 1 March and covers 31 days.
void TaxReportPageState::useDefaultRange() {
    const QDate last = today();
    pickRange(last.addDays(-30).toString(Qt::ISODate), last.toString(Qt::ISODate));
}

void TaxReportPageState::setBreakdownShown(bool shown) {
    if (shown == _breakdownShown) return;
    _breakdownShown = shown;
    Q_EMIT changed();
}

// Rounds to cents before formatting, so that negative zero can be caught: -0.004 rounds to -0.0,
// which equals 0 and is replaced, giving "0.00" instead of "-0.00". 1234.5 gives "1234.50".
QString TaxReportPageState::amount(double value) {
    const double rounded = std::round(value * 100) / 100;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

// Formats on each read from the unrounded figures, so every text is rounded once, at the end.
QVariantMap TaxReportPageState::figures() const {
    const TaxReportFigures& f = _figures;
    return {{QStringLiteral("vatOutput"), amount(f.vat.output())},
            {QStringLiteral("vatInput"), amount(f.vat.input())},
            {QStringLiteral("netVatPayable"), amount(f.vat.net())},
            {QStringLiteral("salesGross"), amount(f.sales.gross)},
            {QStringLiteral("salesNet"), amount(f.sales.net())},
            {QStringLiteral("purchasesGross"), amount(f.purchases.gross)},
            {QStringLiteral("purchasesNet"), amount(f.purchases.net())}};
}

// Each line is given twice: as a finished English fallback and as the list of values for the
// translated pattern, in the order they appear. A 216 credit of 150 and debit of 10 read "credit
// 150.00 − debit 10.00 = 140.00". The order of terms turns round for 129, where the debit comes
// first.
QStringList TaxReportPageState::breakdown() const {
    const reports::VatPosition& v = _figures.vat;
    const QString output = amount(v.output()), input = amount(v.input()), net = amount(v.net());
    return {logicText("vatCalculationDetails", QStringLiteral("VAT calculation details")),
            logicText("vatOutputBreakdown",
                      QStringLiteral("216 (output VAT): credit ") + amount(v.credit216) + kMinus + QStringLiteral("debit ") + amount(v.debit216) + QStringLiteral(" = ") + output,
                      {amount(v.credit216), amount(v.debit216), output}),
            logicText("vatInputBreakdown",
                      QStringLiteral("129 (input VAT): debit ") + amount(v.debit129) + kMinus + QStringLiteral("credit ") + amount(v.credit129) + QStringLiteral(" = ") + input,
                      {amount(v.debit129), amount(v.credit129), input}),
            logicText("netVatBreakdown", QStringLiteral("Net VAT = ") + output + kMinus + input + QStringLiteral(" = ") + net, {output, input, net})};
}

// Static and free of page state, so it can run inside the job on whatever connection it is given.
// The chart goes to the VAT position alone; the document totals need just the period.
TaxReportFigures TaxReportPageState::compute(SqliteDatabase& db, const std::vector<Account>& chart,
                                             const reports::DayPeriod& period) {
    return {reports::vatPosition(db, chart, period), reports::salesTotals(db, period), reports::purchasesTotals(db, period)};
}

// The period pattern is given "%1" and "%2" as its own values, so the placeholders survive the
// lookup and document() can put the two days in later.
TaxReportPageState::Labels TaxReportPageState::currentLabels() {
    return {logicText("taxReport", QStringLiteral("Tax Report")),
            logicText("vatOutput", QStringLiteral("VAT Output")),
            logicText("vatInput", QStringLiteral("VAT Input")),
            logicText("netVatPayable", QStringLiteral("Net VAT Payable")),
            logicText("sales", QStringLiteral("Sales")),
            logicText("purchases", QStringLiteral("Purchases")),
            logicText("salesGross", QStringLiteral("Sales (gross)")),
            logicText("salesNet", QStringLiteral("Sales (net)")),
            logicText("purchasesGross", QStringLiteral("Purchases (gross)")),
            logicText("purchasesNet", QStringLiteral("Purchases (net)")),
            logicText("forThePeriodFromTo", QStringLiteral("For the period from %1 to %2"), {QStringLiteral("%1"), QStringLiteral("%2")}),
            interfaceDirection()};
}

// Draws from its arguments alone and asks for no translation, so it can run away from the event
// loop. The second argument of each add sets the block apart from the one before; larger values
// open a new group.
QByteArray TaxReportPageState::document(const QByteArray& fontBytes, const StatementRange& range, const TaxReportFigures& f,
                                        const Labels& labels) {
    const doc::DocFont font = doc::DocFont::fromBytes(fontBytes);
    doc::FlowDocument page(QPageSize(QPageSize::A4), QMarginsF(kMargin, kMargin, kMargin, kMargin));
    page.add(words(font, labels.title, 26));
    // One line per language: the words around the two days do not keep one order in all of them.
    page.add(words(font, labels.period.arg(isolateLeftToRight(range.firstText()), isolateLeftToRight(range.lastText())), 14), 10);
    page.add(row(font, labels.direction, labels.output, amount(f.vat.output())), 30);
    // In parentheses because it is taken off the output above; the rule and the net follow as in a
    // written subtraction.
    page.add(row(font, labels.direction, labels.input, QStringLiteral("(") + amount(f.vat.input()) + QStringLiteral(")")), 8);
    page.add(doc::rule(12, 1.5, Qt::black), 4);
    page.add(row(font, labels.direction, labels.net, amount(f.vat.net()), 18), 4);
    page.add(words(font, labels.sales + QStringLiteral(" / ") + labels.purchases, 18), 30);
    page.add(row(font, labels.direction, labels.salesGross, amount(f.sales.gross)), 12);
    page.add(row(font, labels.direction, labels.salesNet, amount(f.sales.net())), 8);
    page.add(row(font, labels.direction, labels.purchasesGross, amount(f.purchases.gross)), 16);
    page.add(row(font, labels.direction, labels.purchasesNet, amount(f.purchases.net())), 8);
    return page.render();
}

StatementFrameState::Compute TaxReportPageState::computer() const {
    // The labels are taken on the event loop, in the language shown when the load starts.
    return [labels = currentLabels()](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range,
                                      const QByteArray& font, doc::DocumentProgress&) {
        // The period ends at the exclusive bound, so the last day is covered in full, whatever the
        // time of its final entry.
        const TaxReportFigures f = compute(db, chart, {range.from, range.toExclusive});
        // Raw numbers, not texts: the nets are derived again from gross and tax after unpacking,
        // and rounding here would shift them.
        const QVariantMap sums{{QStringLiteral("d216"), f.vat.debit216}, {QStringLiteral("c216"), f.vat.credit216},
                               {QStringLiteral("d129"), f.vat.debit129}, {QStringLiteral("c129"), f.vat.credit129},
                               {QStringLiteral("sg"), f.sales.gross},    {QStringLiteral("st"), f.sales.tax},
                               {QStringLiteral("pg"), f.purchases.gross}, {QStringLiteral("pt"), f.purchases.tax}};
        // The drawn document, the one row that the loaded handler reads, and the net VAT as the
        // result's own figure.
        return Result{document(font, range, f, labels), {sums}, f.vat.net()};
    };
}

}  // namespace korvi
