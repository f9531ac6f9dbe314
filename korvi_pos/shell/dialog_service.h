#pragma once
// Logic that needs an answer from the user opens a QML dialog over the root view and awaits it.
// A dialog is a Popup whose QML declares `signal finished(var answer)` and emits it once when it
// closes (closing without a choice answers what the dialog says it does). Each dialog sets its own
// LayoutMirroring: popups do not inherit the root view's.
#include "korvi_shared/catalog/expiry_rules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QQmlEngine;
class QQuickItem;

namespace korvi {

class DialogService : public QObject {
    Q_OBJECT
public:
    DialogService(QQmlEngine* engine, QQuickItem* overlay, QObject* parent = nullptr);

    // The root view's service, or null before the root view exists.
    static DialogService* root();
    static void setRoot(DialogService* service);

    // Opens the dialog with its properties set and resumes with its answer. A dialog that cannot
    // be made answers an invalid QVariant (and the reason goes to the error log).
    QCoro::Task<QVariant> open(QUrl dialog, QVariantMap properties);

    // The expiry warning of a purchase line: true for continue, false for cancel or close.
    QCoro::Task<bool> showExpiryWarning(ExpiryAlertContent content);
    // The presenter the expiry rule takes by default: the root view's warning, false without one.
    static ExpiryAlertUtils::Presenter expiryPresenter();

    // The QML file of the expiry warning.
    static QUrl expiryWarningDialog();

private:
    QPointer<QQmlEngine> _engine;
    QPointer<QQuickItem> _overlay;
};

}  // namespace korvi
