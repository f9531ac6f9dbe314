#pragma once
// The kit's views in the screen tests' view kit, with the kit's QML module installed.
#include "korvi_pos/ui_kit/kit_registration.h"
#include "tests/support/view_kit.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {

template <typename F>
bool eventually(F done, int ms = 3000) { return ViewKit::waitFor(done, ms); }

inline QQuickItem* findItem(QQuickItem* root, const QString& name) { return qobject_cast<QQuickItem*>(findObject(root, name)); }

class KitViewTest : public ::testing::Test {
protected:
    void SetUp() override { installUiKit(kit.view().engine()); }

    QQuickItem* load(const QByteArray& qml) { return kit.loadQml("import Korvi.UiKit\n" + qml); }
    QQuickItem* item(const QString& name) { return kit.item(name); }
    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    void click(QQuickItem* i) { kit.click(i); }
    void key(int k) { kit.key(k); }
    void type(const QString& text) { kit.type(text); }

    ViewKit kit{QStringLiteral("en"), 1000, 800};
};

}  // namespace korvi::test
