#include "korvi_pos/ui_kit/barcode_wedge_listener.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi {
namespace {

// Keys released at given times: a character, or '\n' for Enter.
struct Stroke {
    char key;
    qint64 at;
};

QStringList run(std::initializer_list<Stroke> strokes) {
    BarcodeWedgeListener listener;
    qint64 now = 0;
    listener.setClock([&] { return now; });
    QSignalSpy scanned(&listener, &BarcodeWedgeListener::scanned);
    for (const Stroke& s : strokes) {
        now = s.at;
        if (s.key == '\n') listener.keyReleased(Qt::Key_Return, QStringLiteral("\r"));
        else listener.keyReleased(Qt::Key_A, QString(QLatin1Char(s.key)));
    }
    QStringList codes;
    for (const auto& args : scanned) codes << args.front().toString();
    return codes;
}

TEST(BarcodeWedgeListenerTest, CodesEndAtEnterAndRestartAfterAPause) {
    EXPECT_EQ(run({{'1', 0}, {'2', 10}, {'3', 20}, {'\n', 30}}), QStringList{"123"});
    EXPECT_EQ(run({{'9', 0}, {'1', 201}, {'2', 210}, {'\n', 220}}), QStringList{"12"});
    EXPECT_EQ(run({{'1', 0}, {'2', 200}, {'\n', 400}}), QStringList{"12"});  // 200 ms is no pause
    EXPECT_EQ(run({{'1', 0}, {'\n', 500}}), QStringList{});
    EXPECT_EQ(run({{'\n', 0}, {'4', 5}, {'\n', 10}, {'5', 15}, {'\n', 20}}), (QStringList{"4", "5"}));
}

TEST(BarcodeWedgeListenerTest, ListensToKeyReleasesOfAnObjectAndIgnoresKeysWithoutText) {
    QObject target;
    BarcodeWedgeListener listener;
    listener.attach(&target);
    QSignalSpy scanned(&listener, &BarcodeWedgeListener::scanned);
    auto send = [&](QEvent::Type type, int key, const QString& text) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&target, &e);
    };
    send(QEvent::KeyPress, Qt::Key_7, QStringLiteral("7"));
    send(QEvent::KeyRelease, Qt::Key_Shift, QString());
    send(QEvent::KeyRelease, Qt::Key_7, QStringLiteral("7"));
    send(QEvent::KeyRelease, Qt::Key_8, QStringLiteral("8"));
    send(QEvent::KeyRelease, Qt::Key_Enter, QStringLiteral("\r"));
    ASSERT_EQ(scanned.count(), 1);
    EXPECT_EQ(scanned.front().front().toString(), QStringLiteral("78"));
}

}  // namespace
}  // namespace korvi
