#pragma once
// The home page's rules: which shortcuts and module tiles the logged-in user may use (the same
// role keys the route table checks), which tiles exist on this device, the shift band's figures
// and the close-shift flow. The view binds to it and to its today strip and attention panel.
#include "korvi_pos/screens/home/module_table.h"
#include "korvi_pos/screens/home/session_close_service.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace korvi {

class AlertCenter;
class AppProvider;
class AttentionPanelState;
class Router;
class TodayStripState;

class HomeState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY attached)
    Q_PROPERTY(QObject* router READ routerObject WRITE setRouterObject NOTIFY attached)
    Q_PROPERTY(QObject* alertCenter READ alertCenterObject WRITE setAlertCenterObject NOTIFY attached)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QObject* today READ todayObject NOTIFY attached)
    Q_PROPERTY(QObject* attention READ attentionObject NOTIFY attached)
    // [{id, title, icon, route, enabled, category, ink, tint}] in deck order.
    Q_PROPERTY(QVariantList modules READ modules NOTIFY changed)
    Q_PROPERTY(bool canSell READ canSell NOTIFY changed)
    Q_PROPERTY(bool canBuy READ canBuy NOTIFY changed)
    Q_PROPERTY(bool canVoucher READ canVoucher NOTIFY changed)
    Q_PROPERTY(bool canOpenStock READ canOpenStock NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    // "Administrator" only for a user holding every role; "User" otherwise.
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    // Today's figures, each only to a user who may look at those documents.
    Q_PROPERTY(bool showsSales READ showsSales NOTIFY changed)
    Q_PROPERTY(bool showsPurchases READ showsPurchases NOTIFY changed)
    Q_PROPERTY(bool showsEntries READ showsEntries NOTIFY changed)
    Q_PROPERTY(QString localeCode READ localeCode NOTIFY changed)
    Q_PROPERTY(bool shiftOpen READ shiftOpen NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftUserName READ shiftUserName NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftStart READ shiftStart NOTIFY shiftChanged)
    Q_PROPERTY(QString shiftElapsed READ shiftElapsed NOTIFY shiftChanged)
    Q_PROPERTY(bool shiftLeftOpen READ shiftLeftOpen NOTIFY shiftChanged)
    // The close button shows only with the "closeSession" role, an open shift and no flow running.
    Q_PROPERTY(bool canCloseShift READ canCloseShift NOTIFY shiftChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY shiftChanged)
    // Said while a later installation holds this device record: what was replaced and what this
    // one holds that never reached the cloud; empty otherwise.
    Q_PROPERTY(QString replacedTitle READ replacedTitle NOTIFY fenceChanged)
    Q_PROPERTY(QString replacedMessage READ replacedMessage NOTIFY fenceChanged)
public:
    explicit HomeState(QObject* parent = nullptr);
    HomeState(AppProvider* provider, Router* router, AlertCenter* alerts, QObject* parent = nullptr);
    ~HomeState() override;

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Makes the today strip and the attention panel once the central state is known.
    void start();

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QObject* routerObject() const;
    void setRouterObject(QObject* router);
    QObject* alertCenterObject() const;
    void setAlertCenterObject(QObject* alerts);
    QString language() const { return _language; }
    void setLanguage(const QString& code);
    QObject* todayObject() const;
    QObject* attentionObject() const;
    TodayStripState* today() const { return _today.get(); }
    AttentionPanelState* attention() const { return _attention.get(); }
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    // Whether the logged-in user holds `key` exactly; false with nobody logged in.
    bool hasRole(const QString& key) const;
    // Whether the module's tile exists on this device.
    bool isVisible(const ModuleDefinition& module) const;
    std::vector<ModuleDefinition> visibleModules() const;
    QVariantList modules() const;
    bool canSell() const { return hasRole(QStringLiteral("sell")); }
    bool canBuy() const { return hasRole(QStringLiteral("buy")); }
    bool canVoucher() const { return hasRole(QStringLiteral("catch_receipt")) || hasRole(QStringLiteral("receipt")); }
    bool canOpenStock() const;
    QString userName() const;
    QString roleLabel() const;
    bool showsSales() const { return hasRole(QStringLiteral("sales")) || hasRole(QStringLiteral("sell")); }
    bool showsPurchases() const { return hasRole(QStringLiteral("purchases")) || hasRole(QStringLiteral("buy")); }
    bool showsEntries() const { return hasRole(QStringLiteral("bonds")) || hasRole(QStringLiteral("reports")); }
    QString localeCode() const;

    bool shiftOpen() const;
    QString shiftUserName() const;
    QString shiftStart() const;
    QString shiftElapsed() const;
    bool shiftLeftOpen() const;
    bool canCloseShift() const;
    bool closing() const { return _closing; }
    bool replaced() const;
    QString replacedTitle() const;
    QString replacedMessage() const;

    // Each opens its route over the home when the user may; false (nothing opened) otherwise.
    // A tile the user may not open says so in an alert and opens nothing.
    Q_INVOKABLE bool openModule(const QString& id);
    Q_INVOKABLE bool newSale();
    Q_INVOKABLE bool newPurchase();
    Q_INVOKABLE bool newVoucher();
    Q_INVOKABLE bool openStock();
    Q_INVOKABLE bool openParkedOrders() { return newSale(); }
    // After the logout confirmation: the user is forgotten and the start page opens over the
    // home; the shift stays open.
    Q_INVOKABLE void logout();
    // A language picked in the pill's menu; the language in force changes nothing.
    Q_INVOKABLE void chooseLanguage(const QString& code);
    // The shift band's 30 s redraw.
    Q_INVOKABLE void redrawShift() { Q_EMIT shiftChanged(); }

    // The close-shift flow: builds the report and asks the view to show it (reportReady); a
    // second press while it runs does nothing. False when nothing started.
    Q_INVOKABLE bool closeShift();
    // The viewer's main button: finishes the shift, opens the next one and prints the report.
    Q_INVOKABLE void confirmClose();
    // The viewer has gone (confirmed or not): the flow ends.
    Q_INVOKABLE void reportClosed();

Q_SIGNALS:
    void attached();
    void changed();
    void shiftChanged();
    void fenceChanged();
    void reportReady(const QString& file);

private:
    bool push(const QString& route, bool allowed);
    void connectProvider();

    QPointer<AppProvider> _provider;
    QPointer<Router> _router;
    QPointer<AlertCenter> _alerts;
    QString _language = QStringLiteral("ar");
    std::function<DateTime()> _clock = [] { return DateTime::now(); };
    std::unique_ptr<TodayStripState> _today;
    std::unique_ptr<AttentionPanelState> _attention;
    bool _closing = false;
    SessionUtils _totals;
    std::unique_ptr<SessionCloseService> _closer;
    std::optional<SessionCloseService::Report> _report;
};

}  // namespace korvi
