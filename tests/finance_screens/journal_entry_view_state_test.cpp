// The journal entry view headless: the balance mark, the source reference, downloads named by
// the serial number (replaced on a second download), preview and print without a printer.
#include "korvi_pos/screens/finance/journal_entry_view_state.h"
#include "tests/finance_screens/finance_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace korvi::test {
namespace {

// Drives a JournalEntryViewState without a window: a test shows an entry, starts a download, print
// or preview, and checks the path or flag that comes back. SetUp runs the fixture's own setup
// first, then hands the view its provider and collects the message signal into two lists. Both
// lists grow together, so the last text and the last colour belong to the same message.
class JournalEntryViewTest : public FinanceFixture {
protected:
    JournalEntry stored(const QString& serial) {
        JournalEntry e = entry({{"12201", 10, 0}, {"12101", 0, 10}}, serial);
        return *journal().createJournalEntry(e);
    }
    JournalEntryViewState view;
    QStringList messages, colours;
    void SetUp() override {
        FinanceFixture::SetUp();
        view.setProviderObject(&provider);
        QObject::connect(&view, &JournalEntryViewState::message, [this](const QString& m, const QString& c) {
            messages << m;
            colours << c;
        });
    }
};

TEST_F(JournalEntryViewTest, BalancedBelowOneCent) {
    struct Case {
        double debit;
        double credit;
        bool balanced;
    };
    // The mark tolerates less than one cent: 100.01 against 100 is off by a cent and fails,
    // 100.005 is off by half a cent and passes. Two empty sides count as balanced here.
    const Case cases[] = {{100.01, 100, false}, {100.005, 100, true}, {100, 100, true}, {0, 0, true}};
    for (const Case& c : cases) {
        JournalEntry e;
        JournalEntryLine d, k;
        d.debit = c.debit;
        k.credit = c.credit;
        e.lines = {d, k};
        view.show(e, QStringLiteral("Manual entry"), QStringLiteral("#5C6880"));
        EXPECT_EQ(view.balanced(), c.balanced) << c.debit;
    }
    // The first line carries only a debit, so its credit shows as a dash, not as 0.00.
    EXPECT_EQ(view.lineMaps()[0].toMap()[QStringLiteral("credit")], QStringLiteral("\u2014"));
}

TEST_F(JournalEntryViewTest, TheSourceReferenceIsTheTypeAndTheIdsLastEightCharacters) {
    JournalEntry e;
    view.show(e, {}, {});
    // Without a source there is no label at all, as opposed to an empty one.
    EXPECT_FALSE(view.sourceRefLabel().has_value());
    e.sourceType = QStringLiteral("Manual");
    e.sourceId = QStringLiteral("65f0a1b2c3d4e5f6a7b8c9d0");
    view.show(e, {}, {});
    EXPECT_EQ(view.sourceRefLabel(), QStringLiteral("Manual a7b8c9d0"));
    // An id shorter than eight characters is used whole.
    e.sourceId = QStringLiteral("abc");
    view.show(e, {}, {});
    EXPECT_EQ(view.sourceRefLabel(), QStringLiteral("Manual abc"));
}

TEST_F(JournalEntryViewTest, DownloadsAreNamedByTheSerialNumberAndReplaced) {
    QTemporaryDir folder;
    struct Case {
        QString serial;
        const char* file;
    };
    // The slash and the space each become an underscore, since a slash would otherwise point into
    // a subfolder. A null serial still gives a usable name.
    const Case cases[] = {{QStringLiteral("000000123"), "journal_entry_000000123.pdf"},
                          {QStringLiteral("12/3 4"), "journal_entry_12_3_4.pdf"},
                          {QString(), "journal_entry_.pdf"}};
    for (const Case& c : cases) {
        JournalEntry e = entry({{"12201", 10, 0}, {"12101", 0, 10}});
        e.serialNo = c.serial;
        view.show(e, QStringLiteral("Manual entry"), QStringLiteral("#5C6880"));
        const QString target = awaitBlocking(view.download(folder.path()));
        EXPECT_EQ(target, QDir(folder.path()).filePath(QString::fromLatin1(c.file)));
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_EQ(colours.last(), JournalEntryViewState::kGreen);
        EXPECT_EQ(messages.last(), QStringLiteral("تم حفظ الملف في:\n") + target);
    }
    // Once more into the same folder: the file is replaced.
    QFile::resize(QDir(folder.path()).filePath(QStringLiteral("journal_entry_.pdf")), 3);
    EXPECT_FALSE(awaitBlocking(view.download(folder.path())).isEmpty());
    // The file was cut to 3 bytes above, so a larger size proves it was written again; the count
    // of three shows that no second copy appeared beside it.
    EXPECT_GT(QFileInfo(QDir(folder.path()).filePath(QStringLiteral("journal_entry_.pdf"))).size(), 3);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    // A cancelled folder choice says nothing.
    const auto said = messages.size();
    EXPECT_TRUE(awaitBlocking(view.download(QString())).isEmpty());
    EXPECT_EQ(messages.size(), said);
    EXPECT_FALSE(view.busy());
}

TEST_F(JournalEntryViewTest, PrintWithoutAPrinterRendersNothing) {
    view.show(stored(QStringLiteral("000000009")), QStringLiteral("Manual entry"), QStringLiteral("#5C6880"));
    EXPECT_FALSE(awaitBlocking(view.print()));
    // Comparing the whole list also proves that only one message was sent.
    EXPECT_EQ(messages, QStringList{QStringLiteral("لم يتم إعداد طابعة")});
    EXPECT_EQ(colours.last(), JournalEntryViewState::kAmber);
    EXPECT_FALSE(QFile::exists(env.file(QStringLiteral("journal_entry_000000009.pdf"))));
    EXPECT_FALSE(view.busy());
}

TEST_F(JournalEntryViewTest, PreviewOpensTheRenderedFile) {
    view.show(stored(QStringLiteral("000000010")), QStringLiteral("Manual entry"), QStringLiteral("#5C6880"));
    QList<QUrl> opened;
    // The replaced opener records the address and reports success, so no outside viewer starts.
    view.setOpener([&](const QUrl& url) { opened << url; return true; });
    const QString path = awaitBlocking(view.preview());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), path);
    EXPECT_TRUE(path.endsWith(QStringLiteral("journal_entry_000000010.pdf")));
    // An opener that returns false turns the result into an empty path, with a red message.
    view.setOpener([](const QUrl&) { return false; });
    EXPECT_TRUE(awaitBlocking(view.preview()).isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("فشل فتح المعاينة: ")));
    EXPECT_EQ(colours.last(), JournalEntryViewState::kRed);
}

}  // namespace
}  // namespace korvi::test
