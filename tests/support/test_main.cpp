#include "korvi_pos/services/lan/primary_server_service.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // as the program does after Qt adopts the user's locale
    // A start that serves the LAN listens on loopback, on a free port, never on 4242 of every interface.
    korvi::PrimaryServerService::instance().setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    return RUN_ALL_TESTS();
}
