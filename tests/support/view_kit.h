#pragma once
// The screen tests' kit: a view loaded in a real window (offscreen in the suite) over a fresh
// application-support folder with its own store.bl and korvi.db, the string table and theme
// installed as the program does, any QML warning failing the test, and keys and clicks sent to
// the window.
#include "tests/support/test_env.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QQmlError>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class QQmlContext;
class QQuickItem;
class QQuickView;

namespace korvi {
class DatabaseService;
class LocaleController;
class LocalShared;
}  // namespace korvi

namespace korvi::test {

class ViewKit {
public:
    // `language`: the string table in force ("ar", "en", "bn", "tr" or "ur").
    explicit ViewKit(const QString& language = QStringLiteral("en"), int width = 1280, int height = 800);
    ~ViewKit();  // fails the running test for every QML warning not declared with tolerate()
    ViewKit(const ViewKit&) = delete;
    ViewKit& operator=(const ViewKit&) = delete;

    TempAppSupport& env() { return _env; }
    LocalShared& settings() { return *_settings; }
    // korvi.db in the kit's folder, opened (migrated) on first use.
    DatabaseService& database();
    LocaleController& locale() { return *_locale; }
    QQuickView& view() { return *_view; }
    QQmlContext* context();
    void setContextProperty(const QString& name, QObject* object);
    void setLanguage(const QString& code);

    // Loads a view and shows it, waiting for the window. Null (and a test failure) when the
    // view does not load.
    QQuickItem* load(const QUrl& url);
    // Loads QML text written to a file in the kit's folder, after the usual imports (QtQuick,
    // QtQuick.Controls, Korvi.Shared, the shared views, the UI kit and the shell folder).
    QQuickItem* loadQml(const QByteArray& body);
    QQuickItem* root() const;
    // Shows a view whose source was set elsewhere (the program's own start) and waits for the
    // window; collects the load errors as warnings.
    QQuickItem* show();

    // An object by objectName anywhere below the root: visual children, popups and their
    // content included. Null when there is none.
    QObject* object(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;

    // Input sent to the window as a user would.
    void click(QQuickItem* item);
    bool click(const QString& objectName);
    // A click on a control that is still settling (a popup just opened, a row being replaced) can
    // be lost: clicks again until `done` holds, five tries a second apart.
    bool clickUntil(const QString& objectName, const std::function<bool()>& done);
    void clickAt(QPointF scenePoint);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);

    // Runs the event loop until `condition` holds or `timeoutMs` passes.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

    // QML warnings seen so far (errors and runtime warnings of the engine).
    QStringList warnings() const;
    // A warning containing `fragment` does not fail the test.
    void tolerate(const QString& fragment) { _tolerated << fragment; }

private:
    void onWarnings(const QList<QQmlError>& warnings);

    TempAppSupport _env;
    std::unique_ptr<LocalShared> _settings;
    std::unique_ptr<LocaleController> _locale;
    std::unique_ptr<DatabaseService> _database;
    std::unique_ptr<QQuickView> _view;
    QStringList _warnings;
    QStringList _tolerated;
    int _loads = 0;
};

// Walks the object tree below `root` (popups and their content included) for `objectName`.
QObject* findObject(QObject* root, const QString& objectName);

}  // namespace korvi::test
