/*
 * Loads the last closed financial period and turns its figures into text and rows for one of three
 * statements. The mode picks the branch in load: "position" fills the groups and totals, the
 * others fill a list of lines plus the retained earnings check. Numbers are stored raw and
 * formatted when a getter is read, while rows are formatted as they are built. Setting the
 * provider or the mode only emits changed, so load has to be called afterwards to get matching
 * figures.
 */
#include "korvi_pos/screens/finance/closed_period_pages.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/statements/closed_period_statements.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/financial_period_database.h"

namespace korvi {
namespace {

// Keeps the order of groups and rows as computed. Amounts leave here as formatted text, so the
// totals are taken from the group and not added up from the rows.
QVariantList groupsOf(const std::vector<PositionGroup>& groups) {
    QVariantList out;
    for (const PositionGroup& g : groups) {
        QVariantList rows;
        for (const PositionRow& r : g.rows) {
            rows.push_back(QVariantMap{{QStringLiteral("accountNo"), r.accountNo}, {QStringLiteral("name"), r.name},
                                       {QStringLiteral("amount"), formatStatementMoney(r.amount)}});
        }
        // The title is used twice in the total label: joined into the English fallback, so "Cash"
        // gives "Total Cash", and passed as an argument for the translated text.
        out.push_back(QVariantMap{{QStringLiteral("accountNo"), g.accountNo},
                                  {QStringLiteral("title"), g.title},
                                  {QStringLiteral("rows"), rows},
                                  {QStringLiteral("totalLabel"), logicText("positionGroupTotal", QStringLiteral("Total ") + g.title, {g.title})},
                                  {QStringLiteral("total"), formatStatementMoney(g.total)}});
    }
    return out;
}

QString englishOf(const QString& key) {
    static const QHash<QString, QString> kEnglish{
        {QStringLiteral("openingCapital"), QStringLiteral("Opening Capital")},
        {QStringLiteral("contributions"), QStringLiteral("Contributions")},
        {QStringLiteral("reservesMovement"), QStringLiteral("Reserves Movement")},
        {QStringLiteral("netIncome"), QStringLiteral("Net Income")},
        {QStringLiteral("drawings"), QStringLiteral("Drawings")},
        {QStringLiteral("closingCapital"), QStringLiteral("Closing Capital")},
        {QStringLiteral("openingRetained"), QStringLiteral("Opening Retained Earnings")},
        {QStringLiteral("closingRetained"), QStringLiteral("Closing Retained Earnings")},
    };
    // A key missing from the table comes back unchanged, so the fallback label is the key itself
    // and never blank.
    return kEnglish.value(key, key);
}

}  // namespace

QObject* ClosedPeriodState::providerObject() const { return _provider.data(); }

void ClosedPeriodState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void ClosedPeriodState::setMode(const QString& mode) {
    if (mode == _mode) return;
    _mode = mode;
    Q_EMIT changed();
}

// A period without a typed inventory is shown as zero.
QString ClosedPeriodState::inventory() const { return formatStatementMoney(_typedInventory.value_or(0)); }
QString ClosedPeriodState::inventoryDifference() const { return formatStatementMoney(_inventoryDifference); }
QString ClosedPeriodState::earlierEarnings() const { return formatStatementMoney(_earlierEarnings); }
QString ClosedPeriodState::currentEarnings() const { return formatStatementMoney(_earnings); }
QString ClosedPeriodState::totalAssets() const { return formatStatementMoney(_assets); }
QString ClosedPeriodState::totalLiabilities() const { return formatStatementMoney(_liabilities); }
QString ClosedPeriodState::totalEquity() const { return formatStatementMoney(_equity); }
// Adds the stored totals and formats once, so it can be set against totalAssets as one figure.
QString ClosedPeriodState::liabilitiesAndEquity() const { return formatStatementMoney(_liabilities + _equity); }
QString ClosedPeriodState::computed() const { return formatStatementMoney(_computed); }

void ClosedPeriodState::load() {
    DatabaseService* service = databaseOf(_provider);
    // Without a database the earlier contents stay and no signal is sent.
    if (!service) return;
    _loading = true;
    Q_EMIT changed();
    try {
        // One indexed read of a period and the cached chart: quick enough for the event loop.
        const std::optional<FinancialPeriod> period = lastClosedPeriod(*service->financialPeriodHelper);
        // Arabic applies when no interface language is set.
        const SLanguage language = interfaceLanguage().value_or(SLanguage::Arabic);
        // With no closed period the figures below are left untouched, so this flag tells whether
        // they mean anything.
        _hasPeriod = period.has_value();
        if (period) {
            _periodName = FinancialPeriodDatabase::displayName(*period);
            if (_mode == QLatin1String("position")) {
                // The shown names are put into the chart before the computation, because groupsOf
                // and the equity rows pass names on as they are. The other branch needs no such
                // step, as its labels are translated from keys.
                const FinancialPosition p =
                    computeFinancialPosition(withShownNames(service->accounts.list(), language), *period);
                _assetGroups = groupsOf(p.assetGroups);
                _liabilityGroups = groupsOf(p.liabilityGroups);
                // The rows are appended one by one, so without this a second load would list them
                // twice. The two group lists are replaced whole.
                _equityRows.clear();
                for (const PositionRow& r : p.equityRows) {
                    _equityRows.push_back(QVariantMap{{QStringLiteral("accountNo"), r.accountNo},
                                                      {QStringLiteral("name"), r.name},
                                                      {QStringLiteral("amount"), formatStatementMoney(r.amount)}});
                }
                _typedInventory = p.typedInventory;
                _inventoryDifference = p.inventoryDifference;
                _earlierEarnings = p.earlierEarnings;
                _earnings = p.currentEarnings;
                _assets = p.totalAssets;
                _liabilities = p.totalLiabilities;
                _equity = p.totalEquity;
            } else {
                // Any mode other than "position" and "retained" ends up with the changes in
                // equity.
                const bool retained = _mode == QLatin1String("retained");
                _lines.clear();
                const std::vector<Account>& chart = service->accounts.list();
                for (const EquityLine& l : retained ? retainedEarnings(chart, *period) : changesInEquity(chart, *period)) {
                    // The key is looked up for translation with its English text as fallback:
                    // "netIncome" falls back to "Net Income". The total flag goes along so that
                    // the view can tell total lines from the others.
                    _lines.push_back(QVariantMap{{QStringLiteral("label"), logicText(l.labelKey.toLatin1().constData(), englishOf(l.labelKey))},
                                                 {QStringLiteral("amount"), formatStatementMoney(l.amount)},
                                                 {QStringLiteral("total"), l.total}});
                }
                // Runs for both line statements, so the computed figure and the match flag are
                // refreshed whichever of the two is open.
                const RetainedCheck check = checkRetainedEarnings(chart, *period);
                _computed = check.computed;
                _matches = check.matches;
            }
        }
    } catch (const std::exception& e) {
        // The tag repeats the mode tests above, so a log entry names the statement that was being
        // loaded.
        const char* tag = _mode == QLatin1String("position") ? "StatementOfFinancialPosition load error"
                          : _mode == QLatin1String("retained") ? "StatementOfRetainedEarnings load error"
                                                               : "StatementOfChangesInEquity load error";
        appLogError(QString::fromLatin1(tag), QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that a failed load also clears the flag and the view does not stay
    // in its loading state.
    _loading = false;
    Q_EMIT changed();
}

}  // namespace korvi
