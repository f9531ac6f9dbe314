/*
 * Lets C++ coroutines ask the user something through a QML dialog. open() creates the popup over
 * the overlay and awaits DialogAnswer; its AnswerWaiter listens to the dialog and resumes the
 * coroutine once, with the answer or with an empty value if the dialog is destroyed.
 * showExpiryWarning() builds on open(), and expiryPresenter() reaches it through the registered
 * root service. Failures arrive as an invalid QVariant, which the expiry warning reads as false.
 */
#include "korvi_pos/shell/dialog_service.h"

#include "korvi_shared/utils/app_log.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <coroutine>

namespace korvi {

namespace {

// The QPointer turns null when the service is deleted, so root() does not hand out a dead pointer.
QPointer<DialogService>& rootService() {
    static QPointer<DialogService> service;
    return service;
}

// Resumes the awaiting coroutine with the dialog's answer.
class AnswerWaiter : public QObject {
    Q_OBJECT
public:
    AnswerWaiter(QObject* dialog, std::coroutine_handle<> waiter) : _waiter(waiter) {
        // The signal is declared in QML and has no C++ member to point to, so it is connected by
        // name; a QML "var" parameter appears as QVariant.
        connect(dialog, SIGNAL(finished(QVariant)), this, SLOT(onFinished(QVariant)));
        // A dialog destroyed without answering still ends the wait; otherwise the coroutine would
        // stay suspended for good.
        connect(dialog, &QObject::destroyed, this, [this] { onFinished(QVariant()); });
    }
    QVariant answer;

public Q_SLOTS:
    void onFinished(const QVariant& value) {
        // The first call wins. A dialog may answer and be destroyed before the queued resume runs,
        // and resuming the same wait twice is undefined behaviour.
        if (_done) return;
        _done = true;
        answer = value;
        // Resumed from the loop, not from inside the dialog's own signal.
        QTimer::singleShot(0, [waiter = _waiter] { waiter.resume(); });
    }

private:
    std::coroutine_handle<> _waiter;
    bool _done = false;
};

struct DialogAnswer {
    QObject* dialog;
    // Lives in the awaiting coroutine's frame, so it lasts through the suspension and goes once
    // the answer has been taken.
    std::unique_ptr<AnswerWaiter> waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        // Connected before "open" is invoked, so an answer given while the dialog is opening is
        // not lost.
        waiter = std::make_unique<AnswerWaiter>(dialog, h);
        QMetaObject::invokeMethod(dialog, "open");
    }
    // Reads the waiter and not the dialog, which may no longer exist.
    QVariant await_resume() const { return waiter->answer; }
};

}  // namespace

DialogService::DialogService(QQmlEngine* engine, QQuickItem* overlay, QObject* parent)
    : QObject(parent), _engine(engine), _overlay(overlay) {}

DialogService* DialogService::root() { return rootService().data(); }
void DialogService::setRoot(DialogService* service) { rootService() = service; }

QUrl DialogService::expiryWarningDialog() { return QUrl(QStringLiteral("qrc:/korvi_pos/shell/ExpiryWarningDialog.qml")); }

QCoro::Task<QVariant> DialogService::open(QUrl dialog, QVariantMap properties) {
    if (!_engine || !_overlay) co_return QVariant();
    // Readiness is tested right away, so the address must load synchronously, as qrc files do; one
    // still loading is handled as a failure.
    QQmlComponent component(_engine, dialog);
    // Qt 6.4 crashes when asked to create from a component that did not load.
    if (!component.isReady()) {
        appLogError(QStringLiteral("dialog"), component.errorString());
        co_return QVariant();
    }
    // The visual parent, which places the popup over the root view; it replaces any "parent" the
    // caller passed. The setParent() call further down is separate and gives the overlay
    // ownership.
    properties.insert(QStringLiteral("parent"), QVariant::fromValue<QQuickItem*>(_overlay.data()));
    QObject* popup = component.createWithInitialProperties(properties, _engine->rootContext());
    if (!popup) {
        appLogError(QStringLiteral("dialog"), component.errorString());
        co_return QVariant();
    }
    popup->setParent(_overlay);
    // The window going away takes its dialogs with it: the answer is then empty, and the dialog
    // is already gone.
    const QPointer<QObject> alive(popup);
    const QVariant answer = co_await DialogAnswer{popup, nullptr};
    // Nothing after the wait uses the service's members, which may have changed or gone while the
    // dialog was open.
    if (alive) alive->deleteLater();
    co_return answer;
}

QCoro::Task<bool> DialogService::showExpiryWarning(ExpiryAlertContent c) {
    // The keys are matched by name to properties of the QML dialog, so a rename has to be made on
    // both sides.
    const QVariantMap properties = {
        {QStringLiteral("title"), c.title},
        {QStringLiteral("itemLine"), c.itemLine},
        {QStringLiteral("unitLine"), c.unitLine},
        {QStringLiteral("purchaseQuantityLine"), c.purchaseQuantityLine},
        {QStringLiteral("inventoryImpactLine"), c.inventoryImpactLine},
        {QStringLiteral("currentStockLine"), c.currentStockLine},
        {QStringLiteral("newTotalLine"), c.newTotalLine},
        {QStringLiteral("expiryLine"), c.expiryLine},
        {QStringLiteral("daysLine"), c.daysLine},
        {QStringLiteral("note"), c.note},
        {QStringLiteral("urgent"), c.urgent},
        {QStringLiteral("cancelLabel"), c.cancelLabel},
        {QStringLiteral("continueLabel"), c.continueLabel},
    };
    const QVariant answer = co_await open(expiryWarningDialog(), properties);
    // An invalid answer converts to false, so a warning that could not be shown counts as not
    // continuing.
    co_return answer.toBool();
}

ExpiryAlertUtils::Presenter DialogService::expiryPresenter() {
    // The root service is looked up at each call, so the presenter may be made before the root
    // view exists. The lambda captures nothing, which matters because a coroutine does not keep
    // its lambda's captures alive.
    return [](ExpiryAlertContent content) -> QCoro::Task<bool> {
        DialogService* service = root();
        if (!service) co_return false;
        co_return co_await service->showExpiryWarning(std::move(content));
    };
}

}  // namespace korvi

#include "dialog_service.moc"
