// The preview's document: opened and drawn off the window's thread, only the pages held by a
// view kept, the shown document kept until the one replacing it is open, nothing kept once the
// source is cleared, and a file that is no PDF reported.
#include "korvi_pos/ui_kit/pdf_preview_document.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvi {
namespace {

using Status = PdfPreviewDocument::Status;

QString writePages(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i) writer.newPage();
        painter.fillRect(QRect(0, 0, 4000, 4000), Qt::black);  // the page's upper left is black
        painter.drawText(600, 6000, QStringLiteral("Page %1").arg(i + 1));
    }
    return path;
}

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class PdfPreviewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString longDocument = writePages(dir.filePath("long.pdf"), 40);
    const QString firstPage = writePages(dir.filePath("first.pdf"), 1);
    PdfPreviewDocument document;
};

TEST_F(PdfPreviewTest, OpensOffTheWindowsThreadAndKeepsOnlyTheHeldPages) {
    document.setSource(QUrl::fromLocalFile(longDocument).toString());
    EXPECT_EQ(document.source(), longDocument);
    EXPECT_EQ(document.status(), Status::Loading);  // handed to the preview's thread, not opened here
    EXPECT_EQ(document.pageCount(), 0);
    ASSERT_TRUE(waitFor([&] { return document.status() == Status::Ready; }));
    EXPECT_EQ(document.pageCount(), 40);
    EXPECT_NEAR(document.pageHeight() / document.pageWidth(), 842.0 / 595.0, 0.01);

    QSignalSpy ready(&document, &PdfPreviewDocument::pageReady);
    for (int page : {0, 1, 2}) {
        document.holdPage(page);
        document.requestPage(page, 300);
    }
    document.requestPage(39, 300);  // not held by any view: never drawn
    ASSERT_TRUE(waitFor([&] { return ready.count() >= 3; }));
    QTest::qWait(200);
    EXPECT_EQ(ready.count(), 3);
    EXPECT_EQ(document.heldPages(), 3);
    const QImage image = document.image(0);
    ASSERT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 424);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(299, 423)), QColor(Qt::white));  // on white, not transparent
    EXPECT_TRUE(document.image(39).isNull());

    // Wider (zoomed in): drawn again at that width; the same width again draws nothing.
    document.requestPage(0, 600);
    ASSERT_TRUE(waitFor([&] { return document.image(0).width() == 600; }));
    ready.clear();
    document.requestPage(0, 600);
    QTest::qWait(200);
    EXPECT_EQ(ready.count(), 0);

    // Two views of one page: it stays until both let go.
    document.holdPage(1);
    document.releasePage(1);
    EXPECT_FALSE(document.image(1).isNull());
    document.releasePage(1);
    EXPECT_TRUE(document.image(1).isNull());
    EXPECT_EQ(document.heldPages(), 2);

    // Closed: nothing held, nothing drawn any more.
    document.setSource(QString());
    EXPECT_EQ(document.status(), Status::Null);
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_EQ(document.heldPages(), 0);
}

// The first page of a report stays on screen while the whole report that replaces it opens.
TEST_F(PdfPreviewTest, TheShownDocumentStaysUntilItsReplacementIsOpen) {
    document.setSource(firstPage);
    ASSERT_TRUE(waitFor([&] { return document.status() == Status::Ready; }));
    document.holdPage(0);
    document.requestPage(0, 200);
    ASSERT_TRUE(waitFor([&] { return !document.image(0).isNull(); }));

    document.setSource(longDocument);
    EXPECT_EQ(document.status(), Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_FALSE(document.image(0).isNull());
    ASSERT_TRUE(waitFor([&] { return document.pageCount() == 40; }));
    EXPECT_TRUE(document.image(0).isNull());  // the new document's page is drawn anew
    document.requestPage(0, 200);
    ASSERT_TRUE(waitFor([&] { return !document.image(0).isNull(); }));
}

// A preview closed goes at once; its thread closes the document after it, and the program's quit
// waits for that thread (not for the previews still open).
TEST_F(PdfPreviewTest, TheQuitWaitsForTheThreadsOfClosedPreviews) {
    const QString longer = writePages(dir.filePath("longer.pdf"), 400);
    for (int i = 0; i < 3; ++i) {
        auto closed = std::make_unique<PdfPreviewDocument>();
        closed->setSource(longer);
        ASSERT_TRUE(waitFor([&] { return closed->status() == Status::Ready; }));
    }
    document.setSource(longDocument);
    PdfPreviewDocument::waitForClosing();
    EXPECT_EQ(PdfPreviewDocument::closingThreads(), 0);
    ASSERT_TRUE(waitFor([&] { return document.status() == Status::Ready; }));  // the open one still draws
    document.holdPage(1);
    document.requestPage(1, 100);
    EXPECT_TRUE(waitFor([&] { return !document.image(1).isNull(); }));
}

TEST_F(PdfPreviewTest, AFileThatIsNoPdfIsReported) {
    const QString broken = dir.filePath("broken.pdf");
    test::writeAll(broken, "not a pdf");
    QSignalSpy unreadable(&document, &PdfPreviewDocument::unreadable);
    document.setSource(broken);
    ASSERT_TRUE(waitFor([&] { return document.status() == Status::Error; }));
    ASSERT_EQ(unreadable.count(), 1);
    EXPECT_EQ(unreadable.at(0).at(0).toString(), broken);
    EXPECT_EQ(document.pageCount(), 0);
}

}  // namespace
}  // namespace korvi
