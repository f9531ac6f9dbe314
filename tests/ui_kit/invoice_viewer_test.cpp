#include "korvi_pos/ui_kit/invoice_viewer_state.h"
#include "korvi_pos/ui_kit/riyal_glyph_provider.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "tests/support/test_env.h"

#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvi {
namespace {

// Collects what would reach the screen's alert cards.
class RecordingAlerts : public AlertStack {
public:
    void showAlert(const MessageData& data, bool isError) override {
        shown << data.message;
        errors += isError ? 1 : 0;
    }
    QStringList shown;
    int errors = 0;
};

class InvoiceViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        alerts = std::make_shared<RecordingAlerts>();
        AlertStack::install(alerts);
        pdf = dir.filePath("receipt.pdf");
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, "Receipt");
    }
    void TearDown() override { AlertStack::install(nullptr); }
    test::TempAppSupport support;  // the error log goes here
    QTemporaryDir dir;
    QString pdf;
    std::shared_ptr<RecordingAlerts> alerts;
};

TEST_F(InvoiceViewerTest, SaveWritesAByteIdenticalCopyOverAnOldFile) {
    const QString target = dir.filePath("copy.pdf");
    test::writeAll(target, "old contents that are longer than nothing");
    ASSERT_TRUE(InvoiceViewerState::saveCopy(pdf, QUrl::fromLocalFile(target)));
    EXPECT_EQ(test::readAll(target), test::readAll(pdf));
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(InvoiceViewerTest, FailuresAreReportedNotSilent) {
    const struct { QString source; QString target; } cases[] = {
        {dir.filePath("missing.pdf"), dir.filePath("a.pdf")},
        {pdf, dir.filePath("no/such/folder/b.pdf")},
    };
    for (const auto& c : cases) {
        alerts->shown.clear();
        EXPECT_FALSE(InvoiceViewerState::saveCopy(c.source, QUrl::fromLocalFile(c.target)));
        EXPECT_EQ(alerts->shown.size(), 1) << c.target.toStdString();
        EXPECT_FALSE(QFile::exists(c.target));
    }
    EXPECT_EQ(alerts->errors, 2);
}

// A report made for its preview goes once the preview closes, unless it was saved under its
// own name (a copy saved elsewhere is the user's, the preview's file still goes).
TEST_F(InvoiceViewerTest, APreviewsOwnFileGoesUnlessSavedAsThatFile) {
    const struct {
        QString savedAs;
        bool kept;
    } cases[] = {
        {QString(), false},
        {QUrl::fromLocalFile(dir.filePath("elsewhere.pdf")).toString(), false},
        {QUrl::fromLocalFile(pdf).toString(), true},
        {pdf, true},
    };
    for (const auto& c : cases) {
        test::writeAll(pdf, "%PDF-1.4");
        InvoiceViewerState::discardFile(pdf, c.savedAs);
        EXPECT_EQ(QFile::exists(pdf), c.kept) << c.savedAs.toStdString();
    }
    InvoiceViewerState::discardFile(QString(), QString());  // no file: nothing to do
}

TEST(InvoiceViewerRules, SizeAndProposedName) {
    EXPECT_DOUBLE_EQ(InvoiceViewerState::viewerHeight(800), 720);
    EXPECT_DOUBLE_EQ(InvoiceViewerState::viewerHeight(1200), 1080);
    EXPECT_DOUBLE_EQ(InvoiceViewerState::viewerHeight(500), 600);
    EXPECT_DOUBLE_EQ(InvoiceViewerState::viewerWidth(1000), 600);
    EXPECT_DOUBLE_EQ(InvoiceViewerState::viewerWidth(400), 480);
    EXPECT_EQ(InvoiceViewerState::proposedFileName(1734450000123), "invoice_1734450000123.pdf");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString name = InvoiceViewerState::proposedFileName();
    const qint64 ms = name.mid(8, name.size() - 12).toLongLong();
    EXPECT_GE(ms, before);
    EXPECT_LE(ms, QDateTime::currentMSecsSinceEpoch());
}

TEST(RiyalGlyph, SameShapeInEachColour) {
    const QImage black = renderRiyalGlyph(24, Qt::black);
    const QImage red = renderRiyalGlyph(24, QColor("#d32f2f"));
    ASSERT_EQ(black.size(), QSize(24, 24));
    int drawn = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const QColor b = black.pixelColor(x, y), r = red.pixelColor(x, y);
            ASSERT_EQ(b.alpha(), r.alpha()) << x << "," << y;
            if (b.alpha() < 255) continue;
            ++drawn;
            EXPECT_EQ(b.rgb(), QColor(Qt::black).rgb());
            EXPECT_EQ(r.rgb(), QColor("#d32f2f").rgb());
        }
    EXPECT_GT(drawn, 10);  // the sign is really there

    RiyalGlyphProvider provider;
    QSize size;
    const QImage viaProvider = provider.requestImage("11/#d32f2f", &size, QSize());
    EXPECT_EQ(size, QSize(11, 11));
    EXPECT_EQ(viaProvider, renderRiyalGlyph(11, QColor("#d32f2f")));
}

}  // namespace
}  // namespace korvi
