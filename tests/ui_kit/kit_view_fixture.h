#pragma once
// Loads a kit view in a real (offscreen) window with the string table, failing on any QML
// warning, and drives it with keys and the mouse.
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/views/shared_views.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace korvi::test {

template <typename F>
bool eventually(F done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

class KitViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerSharedViews();
        store = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        store->load();
        locale = std::make_unique<LocaleController>(store.get());
        locale->setSystemLanguagesSource([this] { return QStringList{language}; });
        locale->init();
        view = std::make_unique<QQuickView>();
        installUiKit(view->engine());
        locale->install(view->engine());
        QObject::connect(view->engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& e : list) warnings << e.toString();
        });
        view->resize(1000, 800);
    }
    void TearDown() override {
        for (const QString& w : warnings) ADD_FAILURE() << "QML warning: " << w.toStdString();
    }

    QQuickItem* load(const QByteArray& qml) {
        const QString path = dir.filePath(QStringLiteral("Page.qml"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("import QtQuick\nimport QtQuick.Controls\nimport Korvi.Shared\nimport Korvi.UiKit\n"
                "import \"qrc:/korvi_pos/ui_kit\"\nimport \"qrc:/korvi_shared/views\"\n" + qml);
        f.close();
        view->engine()->clearComponentCache();
        view->setSource(QUrl::fromLocalFile(path));
        for (const auto& e : view->errors()) ADD_FAILURE() << e.toString().toStdString();
        if (view->status() != QQuickView::Ready) return nullptr;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view->rootObject();
    }
    QQuickItem* item(const QString& name) { return findItem(view->contentItem(), name); }
    QVariant prop(const char* name) { return view->rootObject()->property(name); }
    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    void click(QQuickItem* i) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre(i)); }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(view.get(), c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(view.get(), k); }

    QString language = QStringLiteral("en");
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> store;
    std::unique_ptr<LocaleController> locale;
    std::unique_ptr<QQuickView> view;
    QStringList warnings;
};

}  // namespace korvi::test
