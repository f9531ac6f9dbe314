// Taps on the program's desktop notifications.
#include "korvi_pos/services/notifications/notification_service.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(NotificationServiceTest, StockTapsOpenProductsAndABadPayloadOnlyPrints) {
    NotificationService& service = NotificationService::instance();
    service.initialize();
    EXPECT_TRUE(service.isInitialized());
    QStringList opened;
    service.setNavigator([&](const QString& route) { opened << route; });

    service.handleTap(std::nullopt);
    service.handleTap(QStringLiteral(R"({"type":"low_stock"})"));
    service.handleTap(QStringLiteral(R"({"type":"expiry","item":"x"})"));
    service.handleTap(QStringLiteral(R"({"type":"order"})"));
    EXPECT_EQ(opened, (QStringList{"/products", "/products"}));

    testing::internal::CaptureStderr();
    service.handleTap(QStringLiteral("not json"));
    service.handleTap(QStringLiteral("[1,2]"));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Error handling notification tap: "), std::string::npos) << printed;
    EXPECT_EQ(opened.size(), 2);

    service.setNavigator([](const QString&) { throw std::runtime_error("no page"); });
    testing::internal::CaptureStderr();
    service.handleTap(QStringLiteral(R"({"type":"low_stock"})"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error navigating to screen: no page"), std::string::npos);
    service.setNavigator({});
    service.handleTap(QStringLiteral(R"({"type":"low_stock"})"));  // no navigator yet: nothing
}

}  // namespace
}  // namespace korvi
