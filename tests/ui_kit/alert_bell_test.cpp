#include "kit_view_fixture.h"
#include "korvi_pos/ui_kit/alert_bell_model.h"

namespace korvi::test {
namespace {

AlertEntry entry(const char* key, AlertType type, AlertSeverity severity) {
    AlertEntry e;
    e.key = QString::fromLatin1(key);
    e.type = type;
    e.severity = severity;
    e.message = QString::fromLatin1(key);
    return e;
}

TEST(AlertBellRules, BadgeText) {
    const struct { int count; const char* text; } cases[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}};
    for (const auto& c : cases) EXPECT_EQ(bellBadgeText(c.count), QLatin1String(c.text)) << c.count;
}

TEST(AlertBellRules, SectionsInPanelOrderWithoutEmptyOnes) {
    const std::vector<std::pair<AlertType, std::vector<AlertEntry>>> grouped{
        {AlertType::expired, {entry("x1", AlertType::expired, AlertSeverity::critical)}},
        {AlertType::lowStock, {}},
        {AlertType::expiring, {entry("e1", AlertType::expiring, AlertSeverity::warning),
                               entry("e2", AlertType::expiring, AlertSeverity::info)}},
    };
    const QList<BellRow> rows = bellRows(grouped);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].section, QStringLiteral("Expired"));  // no view: the English form
    EXPECT_EQ(rows[0].severity, "critical");
    EXPECT_EQ(rows[1].key, "e1");
    EXPECT_EQ(rows[2].key, "e2");
    EXPECT_EQ(rows[2].section, QStringLiteral("Expiring soon"));
    EXPECT_EQ(rows[2].severity, "info");

    const QList<BellRow> onlyExpiring = bellRows({{AlertType::expiring, {entry("e", AlertType::expiring, AlertSeverity::info)}}});
    ASSERT_EQ(onlyExpiring.size(), 1);
    EXPECT_EQ(onlyExpiring[0].section, QStringLiteral("Expiring soon"));
}

class AlertBellViewTest : public KitViewTest {
protected:
    void SetUp() override {
        KitViewTest::SetUp();
        center = std::make_unique<AlertCenter>(kit.database());
        center->setLowStockReader([this] {
            std::vector<LowStockItem> items;
            for (int i = 0; i < lowItems; ++i)
                items.push_back({QStringLiteral("item%1").arg(i), QStringLiteral("صنف %1").arg(i), {}, 1, 5});
            return items;
        });
        AlertBellModel::setDefaultCenter(center.get());
    }
    void TearDown() override {
        AlertBellModel::setDefaultCenter(nullptr);
        KitViewTest::TearDown();
    }
    int lowItems = 100;
    std::unique_ptr<AlertCenter> center;
};

TEST_F(AlertBellViewTest, BadgeHeaderAndDismiss) {
    center->recompute();
    QQuickItem* root = load("Item { width: 600; height: 700; AlertBell { objectName: \"bell\"; x: 500; y: 10 } }");
    ASSERT_TRUE(root);
    ASSERT_EQ(center->count(), 100);
    ASSERT_TRUE(item("bellBadgeText")) << kit.warnings().join("\n").toStdString();
    EXPECT_EQ(item("bellBadgeText")->property("text").toString(), "99+");
    kit.click(item("bellButton"));
    ASSERT_TRUE(eventually([&] { return item("bellHeaderCount") && item("bellHeaderCount")->isVisible(); }));
    EXPECT_EQ(item("bellHeaderCount")->property("text").toString(), "100");
    // A virtualised list: far fewer rows built than alerts held.
    QQuickItem* list = item("bellList");
    ASSERT_TRUE(list);
    EXPECT_LT(list->property("contentItem").value<QQuickItem*>()->childItems().size(), 40);

    ASSERT_TRUE(eventually([&] { return item("bellDismiss_0") != nullptr; }));
    QTest::qWait(100);
    kit.click(item("bellDismiss_0"));
    ASSERT_TRUE(eventually([&] { return item("bellHeaderCount")->property("text").toString() == "99"; }));
    EXPECT_TRUE(kit.object("bellPanel")->property("visible").toBool());  // the panel stays open
    EXPECT_EQ(item("bellBadgeText")->property("text").toString(), "99");
}

TEST_F(AlertBellViewTest, NoAlertsShowTheIdleBellAndTheEmptyPanel) {
    lowItems = 0;
    center->recompute();
    QQuickItem* root = load("Item { width: 600; height: 700; AlertBell { x: 500; y: 10 } }");
    ASSERT_TRUE(root);
    EXPECT_FALSE(item("bellBadge")->isVisible());
    kit.click(item("bellButton"));
    ASSERT_TRUE(eventually([&] { return item("bellEmpty") && item("bellEmpty")->isVisible(); }));
    EXPECT_EQ(item("bellEmptyText")->property("text").toString(), QStringLiteral("No active alerts"));
    EXPECT_EQ(bellSectionTitle(AlertType::lowStock), QStringLiteral("Low stock"));
    kit.setLanguage(QStringLiteral("ar"));
    ASSERT_TRUE(eventually([&] { return item("bellEmptyText")->property("text").toString() == QStringLiteral("لا توجد تنبيهات نشطة"); }));
    EXPECT_EQ(bellSectionTitle(AlertType::lowStock), QStringLiteral("مخزون منخفض"));
    kit.click(item("bellButton"));  // a second click closes the panel
    ASSERT_TRUE(eventually([&] { return !item("bellEmpty") || !item("bellEmpty")->isVisible(); }));
}

}  // namespace
}  // namespace korvi::test
