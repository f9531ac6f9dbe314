#include "korvi_pos/shell/data_folder_claim.h"

#include "korvi_pos/shell/startup_error.h"
#include "korvi_shared/l10n/language_resolution.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/s.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/instance_lock.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/theme.h"
#include "korvi_shared/views/shared_views.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaObject>
#include <QQmlContext>
#include <QEvent>
#include <QQuickView>

#include <cstdio>
#include <memory>

namespace korvi {
namespace {

// A look at the stored settings that writes nothing: the other program owns store.bl.
std::unique_ptr<LocalShared> peekSettings() {
    auto peek = std::make_unique<LocalShared>(platform::appSupportFile(QStringLiteral("store.bl")));
    peek->read();
    return peek;
}

S textsWithoutWriting() {
    const auto peek = peekSettings();
    return S(resolveLanguage(peek->getString(QStringLiteral("locale")), QLocale::system().uiLanguages()));
}

constexpr int kNoticeWidth = 560;
constexpr int kNoticeHeight = 400;

}  // namespace

bool claimDataFolder() {
    static platform::InstanceLock lock;  // held until the process ends
    const QString folder = platform::appSupportDir();
    switch (lock.acquire(folder + QStringLiteral("/korvi.lock"))) {
    case platform::InstanceLock::Result::Acquired: return true;
    case platform::InstanceLock::Result::HeldElsewhere: {
        const QByteArray text = textsWithoutWriting().alreadyRunning(folder).toUtf8();
        std::fprintf(stderr, "%s\n", text.constData());
        return false;
    }
    case platform::InstanceLock::Result::Failed:
        // A folder where no lock can be taken (a file system without locks) still starts: the
        // lock guards against a second start, not against the folder itself.
        appLogError(QStringLiteral("startup.lock"), QStringLiteral("cannot lock %1/korvi.lock: %2").arg(folder, lock.error()));
        return true;
    }
    return true;
}

AlreadyRunningNotice::AlreadyRunningNotice(QString message, QObject* parent) : QObject(parent), _message(std::move(message)) {}

bool AlreadyRunningNotice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) quit();
    return QObject::eventFilter(watched, event);
}

void AlreadyRunningNotice::quit() {
    Q_EMIT dismissed();
    QCoreApplication::exit(1);
}

bool showAlreadyRunning(QQuickView* view, QObject* windowFrame) {
    const QString platformName = QGuiApplication::platformName();
    if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal")) return false;
    return openAlreadyRunningNotice(view, windowFrame);
}

bool openAlreadyRunningNotice(QQuickView* view, QObject* windowFrame) {
    if (!view || !view->engine()) return false;
    // The language as the running program would speak it; the store is only read.
    static std::unique_ptr<LocalShared> settings;  // for the rest of the process, as the controller reads it
    settings = peekSettings();
    auto* locale = new LocaleController(settings.get(), view);
    locale->init();
    const S texts = locale->s();
    auto* notice = new AlreadyRunningNotice(texts.alreadyRunning(StartupError::isolated(platform::appSupportDir())), view);

    registerSharedViews();
    applyTheme(getTheme(locale->language()));
    locale->install(view->engine());
    view->rootContext()->setContextProperty(QStringLiteral("alreadyRunning"), notice);
    view->setTitle(texts.startupErrorTitle());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/korvi_pos/shell/AlreadyRunningWindow.qml")));
    if (view->status() != QQuickView::Ready || !view->rootObject()) return false;

    // Closed by the window's own close as well as by its button: the program did not start.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    view->installEventFilter(notice);
    view->resize(kNoticeWidth, kNoticeHeight);
    if (windowFrame) QMetaObject::invokeMethod(windowFrame, "center");
    view->show();
    view->requestActivate();
    return true;
}

}  // namespace korvi
