/*
 * Puts a QML view in a real window for a test, finds its objects by name, sends it input and turns
 * QML warnings into test failures. The constructor prepares settings, locale, theme and engine;
 * load() and loadQml() then set a source and end in show(), which waits for the window. Lookups
 * and clicks by name start at the view's root object, so they need a loaded view. Warnings from
 * the engine and from loading pile up in one list, which the destructor judges.
 */
#include "tests/support/view_kit.h"

#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/utils/theme.h"
#include "korvi_shared/views/shared_views.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {

namespace {

// Child items before QObject children before a popup's content, the first match met. Without
// `searched` every path to a node is walked, and the walk gives up (nullptr, `budget` spent) on a
// view so deep that the paths multiply: an item is usually both a child item and a QObject child
// of its parent, and a popup's content is reached again through its property. With `searched`, a
// node already searched from as high up is not searched again.
QObject* findIn(QObject* node, const QString& name, int depth, qint64& budget, QHash<QObject*, int>* searched) {
    if (!node || depth > 64) return nullptr;
    if (searched) {
        // A node first searched at depth 5 and met again at 7 is skipped, because the second visit
        // could reach no deeper before the limit of 64. Met again at 3 it is searched anew, as two
        // more levels below it come into range.
        if (const auto at = searched->constFind(node); at != searched->cend() && *at <= depth) return nullptr;
        // Noted before the descent, so a path leading back to this node arrives deeper and stops.
        searched->insert(node, depth);
    } else if (--budget < 0) {
        return nullptr;
    }
    if (node->objectName() == name) return node;
    if (auto* item = qobject_cast<QQuickItem*>(node)) {
        for (QQuickItem* child : item->childItems())
            if (QObject* found = findIn(child, name, depth + 1, budget, searched)) return found;
    }
    for (QObject* child : node->children())
        if (QObject* found = findIn(child, name, depth + 1, budget, searched)) return found;
    // A popup is a QObject but no QQuickItem, so its visual content is reached through this
    // property. On a node without the property the variant is invalid and converts to null.
    const QVariant content = node->property("contentItem");
    if (auto* contentItem = content.value<QQuickItem*>(); contentItem && contentItem != node)
        if (QObject* found = findIn(contentItem, name, depth + 1, budget, searched)) return found;
    return nullptr;
}

}  // namespace

QObject* findObject(QObject* root, const QString& objectName) {
    // The plain walk answers most views at once; the shortened one takes over on the deep ones.
    qint64 budget = 100'000;
    if (QObject* found = findIn(root, objectName, 0, budget, nullptr)) return found;
    // A budget that is not negative means the plain walk finished, so its null is a real "not
    // there". Below zero it was cut short and its null proves nothing.
    if (budget >= 0) return nullptr;
    QHash<QObject*, int> searched;
    return findIn(root, objectName, 0, budget, &searched);
}

ViewKit::ViewKit(const QString& language, int width, int height) {
    _settings = std::make_unique<LocalShared>(_env.file(QStringLiteral("store.bl")));
    _settings->load();
    _settings->setString(QStringLiteral("locale"), language);
    registerSharedViews();
    _locale = std::make_unique<LocaleController>(_settings.get());
    // The language is given both as the stored locale and as the sole system language, so the two
    // sources cannot disagree and the machine's own language is not offered.
    _locale->setSystemLanguagesSource([language] { return QStringList{language}; });
    _locale->init();
    applyTheme(getTheme(_locale->language()));
    installSLogicTextLookup();
    _view = std::make_unique<QQuickView>();
    _view->setResizeMode(QQuickView::SizeRootObjectToView);
    _view->resize(width, height);
    // Installed before any source is set, so no QML of a test is loaded ahead of the locale.
    _locale->install(_view->engine());
    QObject::connect(_view->engine(), &QQmlEngine::warnings, _view.get(),
                     [this](const QList<QQmlError>& w) { onWarnings(w); });
    NavigatorKey::Context context;
    context.localeCode = [locale = _locale.get()] { return locale->locale(); };
    navigatorKey().attach(std::move(context));
}

ViewKit::~ViewKit() {
    // The attached context holds a raw pointer to the locale controller and, after show(), the
    // root item as overlay; it is dropped before either is destroyed.
    navigatorKey().detach();
    // Destroyed by hand because _warnings is declared after _view and would otherwise go first:
    // warnings raised while the view is torn down still need a live list, and are judged below.
    _view.reset();
    for (const QString& w : std::as_const(_warnings)) {
        bool tolerated = false;
        for (const QString& t : std::as_const(_tolerated)) tolerated = tolerated || w.contains(t);
        if (!tolerated) ADD_FAILURE() << "QML warning: " << w.toStdString();
    }
}

DatabaseService& ViewKit::database() {
    // Opened at the first call and kept, so a test that never asks for the database does not open
    // one here.
    if (!_database) {
        _database = std::make_unique<DatabaseService>(*_settings);
        _database->open();
    }
    return *_database;
}

QQmlContext* ViewKit::context() { return _view->rootContext(); }

void ViewKit::setContextProperty(const QString& name, QObject* object) { context()->setContextProperty(name, object); }

void ViewKit::setLanguage(const QString& code) { _locale->setLocale(code); }

void ViewKit::onWarnings(const QList<QQmlError>& warnings) {
    for (const QQmlError& w : warnings) _warnings << w.toString();
}

QStringList ViewKit::warnings() const { return _warnings; }

QQuickItem* ViewKit::load(const QUrl& url) {
    _view->setSource(url);
    return show();
}

QQuickItem* ViewKit::show() {
    for (const QQmlError& e : _view->errors()) _warnings << e.toString();
    if (_view->status() != QQuickView::Ready || !_view->rootObject()) {
        ADD_FAILURE() << "view did not load: " << _view->source().toString().toStdString();
        return nullptr;
    }
    // Starts from the context already attached, so localeCode set by the constructor survives and
    // just the overlay changes. This runs at each show(), since a new source brings a new root
    // item.
    NavigatorKey::Context context = navigatorKey().context().value_or(NavigatorKey::Context{});
    context.overlay = _view->rootObject();
    navigatorKey().attach(std::move(context));
    _view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(_view.get()));
    _view->requestActivate();
    // Offscreen windows may never report focus; the key tests wait for what they need.
    (void)QTest::qWaitForWindowActive(_view.get(), 2000);
    return _view->rootObject();
}

QQuickItem* ViewKit::loadQml(const QByteArray& body) {
    // A new name for each call (View1.qml, View2.qml) gives each text its own URL; the engine
    // caches components by URL and could otherwise serve the earlier text.
    const QString path = _env.file(QStringLiteral("View%1.qml").arg(++_loads));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return nullptr;
    }
    f.write("import QtQuick\nimport QtQuick.Controls\nimport Korvi.Shared\n"
            "import \"qrc:/korvi_shared/views\"\nimport \"qrc:/korvi_pos/ui_kit\"\nimport \"qrc:/korvi_pos/shell\"\n");
    f.write(body);
    f.close();
    return load(QUrl::fromLocalFile(path));
}

QQuickItem* ViewKit::root() const { return _view->rootObject(); }

QObject* ViewKit::object(const QString& objectName) const { return findObject(_view->rootObject(), objectName); }

// Also null when the name belongs to something that is no item, such as a popup; object() finds
// those.
QQuickItem* ViewKit::item(const QString& objectName) const { return qobject_cast<QQuickItem*>(object(objectName)); }

void ViewKit::clickAt(QPointF scenePoint) { QTest::mouseClick(_view.get(), Qt::LeftButton, {}, scenePoint.toPoint()); }

void ViewKit::click(QQuickItem* item) {
    if (!item) {
        ADD_FAILURE() << "click on a missing item";
        return;
    }
    // Aims at the centre: an unscaled 80 by 30 item whose corner is at (100, 50) in the scene is
    // clicked at (140, 65).
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

bool ViewKit::click(const QString& objectName) {
    QQuickItem* target = item(objectName);
    if (!target) {
        ADD_FAILURE() << "no item named " << objectName.toStdString();
        return false;
    }
    click(target);
    return true;
}

bool ViewKit::clickUntil(const QString& objectName, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Looked up again at each try, since a replaced row is a different object. A missing item
        // is no failure here, unlike in click() by name. The click comes before `done` is first
        // asked, so the action must bear repeating.
        if (QQuickItem* target = item(objectName)) click(target);
        if (waitFor(done, 1000)) return true;
    }
    return false;
}

void ViewKit::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(_view.get(), Qt::Key(key), modifiers);
}

void ViewKit::type(const QString& text) {
    // QTest::keyClicks is for widgets only: one key event per character on the window.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, _view.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool ViewKit::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running any events, even with a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

}  // namespace korvi::test
