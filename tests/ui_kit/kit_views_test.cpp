#include "kit_view_fixture.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace korvi::test {
namespace {

const QByteArray kTablePage = R"(
Item {
    width: 800; height: 600
    property var activated: []
    property alias table: t
    property bool loading: false
    KorviTable {
        id: t
        objectName: "table"
        width: 700; height: 42 + 460
        loading: parent.loading
        rows: {
            const list = [];
            for (let i = 0; i < 30; ++i) list.push({ name: "Item " + i, price: i % 4 === 0 ? undefined : 100 - i });
            return list;
        }
        columns: [
            { title: "Name", flex: 2, text: r => r.name },
            { title: "Price", flex: 1, numeric: true, text: r => r.price === undefined ? "" : String(r.price),
              sortKey: r => r.price }
        ]
        onRowActivate: (record) => parent.activated = parent.activated.concat([record.name])
    }
})";

TEST_F(KitViewTest, TableSortsByHeaderClicksAndMovesByKeys) {
    QQuickItem* root = load(kTablePage);
    ASSERT_TRUE(root);
    QObject* table = root->property("table").value<QObject*>();
    QObject* rules = table->property("rules").value<QObject*>();
    auto names = [&] {
        QStringList out;
        for (const QVariant& r : table->property("displayedRows").toList()) out << r.toMap().value("name").toString();
        return out;
    };
    QQuickItem* nameHeader = item("header_0");
    QQuickItem* priceHeader = item("header_1");
    ASSERT_TRUE(nameHeader && priceHeader);

    click(nameHeader);  // no sort key: nothing happens
    EXPECT_EQ(rules->property("sortColumn").toInt(), -1);

    const struct { bool ascending; const char* first; } clicks[] = {{true, "Item 29"}, {false, "Item 1"}, {true, "Item 29"}};
    for (const auto& c : clicks) {
        click(priceHeader);
        EXPECT_EQ(rules->property("ascending").toBool(), c.ascending);
        EXPECT_EQ(names().first(), c.first);
        EXPECT_EQ(names().mid(22), (QStringList{"Item 0", "Item 4", "Item 8", "Item 12", "Item 16", "Item 20", "Item 24",
                                                 "Item 28"}))
            << "rows without a price stay last";
    }

    // Keyboard: a click gives the table focus; End twice reaches the last row; Enter activates.
    click(item("row_0"));
    EXPECT_EQ(rules->property("focusedRow").toInt(), 0);
    rules->setProperty("focusedRow", -1);
    key(Qt::Key_End);
    EXPECT_EQ(rules->property("focusedRow").toInt(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(rules->property("focusedRow").toInt(), 29);
    key(Qt::Key_PageUp);
    EXPECT_EQ(rules->property("focusedRow").toInt(), 19);  // 460 high body: ten rows
    key(Qt::Key_Space);
    EXPECT_TRUE(root->property("activated").toList().isEmpty());
    key(Qt::Key_Return);
    ASSERT_EQ(root->property("activated").toList().size(), 1);
    EXPECT_EQ(root->property("activated").toList()[0].toString(), names()[19]);

    // The focused row was scrolled into view.
    auto* body = qobject_cast<QQuickItem*>(item("tableBody"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(eventually([&] { return body->property("contentY").toDouble() > 0; }));

    root->setProperty("loading", true);
    QQuickItem* skeleton = item("tableSkeleton");
    ASSERT_TRUE(skeleton);
    EXPECT_TRUE(eventually([&] { return skeleton->childItems().size() == 11; }));  // ten rows and the repeater
}

TEST_F(KitViewTest, PaginatorAsksForPages) {
    QQuickItem* root = load(R"(
        Item {
            width: 900; height: 100
            property int asked: 0
            Paginator { objectName: "bar"; anchors.fill: parent; page: 3; pageCount: 3; total: 25; pageSize: 12
                        onPageRequested: (p) => parent.asked = p }
        })");
    ASSERT_TRUE(root);
    EXPECT_EQ(item("paginatorSummary")->property("text").toString(), "Showing 25–25 of 25");
    click(item("page_3"));  // the current page does nothing
    EXPECT_EQ(root->property("asked").toInt(), 0);
    click(item("nextPage"));
    EXPECT_EQ(root->property("asked").toInt(), 0);
    click(item("page_1"));
    EXPECT_EQ(root->property("asked").toInt(), 1);
    click(item("previousPage"));
    EXPECT_EQ(root->property("asked").toInt(), 2);
}

TEST_F(KitViewTest, DropdownShowsMatchesAfterThePauseAndPicks) {
    QQuickItem* root = load(R"(
        Item {
            width: 800; height: 600
            property string picked: ""
            property alias dropdown: dd
            DynamicSearchableDropdown {
                id: dd
                x: 20; y: 20; width: 300
                items: ["Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Salam", "Mu"]
                filter: (text, items) => items.filter(i => i.toLowerCase().indexOf(text.toLowerCase()) >= 0)
                onChanged: (r) => parent.picked = r
            }
        })");
    ASSERT_TRUE(root);
    QQuickItem* field = item("dropdownField");
    click(field);
    QObject* rules = root->property("dropdown").value<QObject*>()->property("rules").value<QObject*>();
    ASSERT_TRUE(eventually([&] { return rules->property("open").toBool(); }));
    ASSERT_TRUE(eventually([&] { return item("dropdownMoreBelow") && item("dropdownMoreBelow")->isVisible(); }));
    EXPECT_EQ(item("dropdownMoreBelow")->property("text").toString(), "+7 more");

    type("al");
    EXPECT_EQ(field->property("text").toString(), "al");
    EXPECT_EQ(rules->property("matches").toList().size(), 12);  // not yet
    ASSERT_TRUE(eventually([&] { return rules->property("matches").toList().size() == 2; }));
    QQuickItem* first = item("dropdownEntry_0");
    ASSERT_TRUE(first);
    EXPECT_TRUE(findItem(first, "entryText")->property("text").toString().startsWith("<span style='background-color:#FFF3D6'><b>Al</b></span>"));

    click(item("dropdownEntry_1"));
    EXPECT_EQ(root->property("picked").toString(), "Salam");
    EXPECT_EQ(field->property("text").toString(), "Salam");
    EXPECT_FALSE(rules->property("open").toBool());
}

TEST_F(KitViewTest, DeleteAlertRunsTheOperationOnlyWhenConfirmed) {
    QQuickItem* root = load(R"(
        Item {
            id: page
            width: 800; height: 600
            property int calls: 0
            property bool answer: true
            property var result: null
            property alias dialog: dlg
            DeleteAlert {
                id: dlg
                itemName: "Table 4"
                // The operation answers through a promise, as the screens' asynchronous deletes do.
                deleteAction: function() { page.calls += 1; return Promise.resolve(page.answer); }
                onDone: (deleted) => page.result = deleted
            }
        })");
    ASSERT_TRUE(root);
    QObject* dialog = root->property("dialog").value<QObject*>();
    const struct { const char* button; bool answer; const char* shown; bool result; int calls; } cases[] = {
        {"deleteCancel", true, nullptr, false, 0},
        {"deleteConfirm", true, "Successfully Deleted", true, 1},
        {"deleteConfirm", false, "Deletion Failed", false, 2},
    };
    for (const auto& c : cases) {
        root->setProperty("answer", c.answer);
        root->setProperty("result", QVariant());
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(eventually([&] { return dialog->property("opened").toBool(); }));
        click(item(c.button));
        if (c.shown) {
            ASSERT_TRUE(eventually([&] { return item("deleteHeadline")->property("text").toString() == c.shown; })) << c.shown;
            EXPECT_TRUE(root->property("result").isNull()) << "the outcome stays on screen for a moment";
        }
        ASSERT_TRUE(eventually([&] { return !root->property("result").isNull(); }));
        EXPECT_EQ(root->property("result").toBool(), c.result);
        EXPECT_EQ(root->property("calls").toInt(), c.calls);
        ASSERT_TRUE(eventually([&] { return !dialog->property("visible").toBool(); }));
    }
}

TEST_F(KitViewTest, SidebarReportsClicksAndNamesTheCurrentPage) {
    QQuickItem* root = load(R"(
        Item {
            width: 1000; height: 700
            property int chosen: -1
            SidebarShell {
                anchors.fill: parent
                title: "Reports"
                icon: "R"
                items: [{icon: "a", label: "Sales"}, {icon: "b", label: "Stock"}]
                selectedIndex: 1
                onSelected: (i) => parent.chosen = i
            }
        })");
    ASSERT_TRUE(root);
    EXPECT_EQ(item("contentHeaderLabel")->property("text").toString(), "Stock");
    ASSERT_TRUE(eventually([&] { return item("sidebarPanel")->mapToScene(QPointF(0, 0)).x() >= 0; }));
    QTest::qWait(400);  // the entrance has played
    click(item("navRow_1"));
    EXPECT_EQ(root->property("chosen").toInt(), 1);
    click(item("navRow_0"));
    EXPECT_EQ(root->property("chosen").toInt(), 0);
}

TEST_F(KitViewTest, SyncChipTakesNoRoomWhileConnected) {
    QQuickItem* root = load("Row { SyncStatusChip { objectName: \"chip\" } }");
    ASSERT_TRUE(root);
    EXPECT_EQ(item("chip")->width(), 0);
    EXPECT_FALSE(item("chip")->isVisible());
}

TEST_F(KitViewTest, ViewerPrintsOnceAndCloses) {
    const QString pdf = kit.env().file("doc.pdf");
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, "Receipt");
    }
    QQuickItem* root = load(QByteArray(R"(
        Item {
            id: page
            width: 1000; height: 800
            property int printed: 0
            property alias viewer: v
            ViewInvoice { id: v; file: ")") + pdf.toUtf8() + R"("; printAction: function() { page.printed += 1; } }
        })");
    ASSERT_TRUE(root);
    QObject* viewer = root->property("viewer").value<QObject*>();
    QMetaObject::invokeMethod(viewer, "open");
    ASSERT_TRUE(eventually([&] { return viewer->property("opened").toBool(); }));
    EXPECT_DOUBLE_EQ(viewer->property("height").toDouble(), 720);
    QTest::qWait(100);
    ASSERT_TRUE(viewer->property("visible").toBool()) << "the document could be read";
    // The pages scroll in their own area, which ends above the buttons and cuts what lies beyond.
    QQuickItem* pages = item("pdfView");
    EXPECT_TRUE(pages->clip());
    EXPECT_LE(pages->mapToScene(QPointF(0, pages->height())).y(), item("viewerSave")->mapToScene(QPointF(0, 0)).y());
    // The page comes drawn from the preview's own thread, the width of the view.
    ASSERT_TRUE(eventually([&] { return item("viewerPage_0") && item("viewerPage_0")->property("drawn").toBool(); }));
    EXPECT_DOUBLE_EQ(item("viewerPage_0")->width(), pages->width());
    click(item("viewerPrint"));
    EXPECT_EQ(root->property("printed").toInt(), 1);
    ASSERT_TRUE(eventually([&] { return !viewer->property("visible").toBool(); }));
    EXPECT_EQ(root->property("printed").toInt(), 1);
    // Closed, it lets go of the document; the file was not its own and stays.
    QObject* document = kit.object(QStringLiteral("viewerDocument"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->property("pageCount").toInt(), 0);
    EXPECT_TRUE(QFile::exists(pdf));
}

// A report's preview: its file goes when it closes; a file that is no PDF closes it at once.
TEST_F(KitViewTest, ViewerOfAReportRemovesItsFileAndClosesOnAFileItCannotRead) {
    const QString report = kit.env().file("report.pdf");
    {
        QPdfWriter writer(report);
        QPainter painter(&writer);
        painter.drawText(100, 100, "Report");
    }
    const QString broken = kit.env().file("broken.pdf");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf");
    }
    QQuickItem* root = load(QByteArray(R"(
        Item {
            width: 1000; height: 800
            property alias viewer: v
            ViewInvoice { id: v; ownsFile: true }
        })"));
    ASSERT_TRUE(root);
    QObject* viewer = root->property("viewer").value<QObject*>();
    viewer->setProperty("file", report);
    QMetaObject::invokeMethod(viewer, "open");
    ASSERT_TRUE(eventually([&] { return item("viewerPage_0") && item("viewerPage_0")->property("drawn").toBool(); }));
    click(item("viewerClose"));
    ASSERT_TRUE(eventually([&] { return !viewer->property("visible").toBool(); }));
    EXPECT_TRUE(eventually([&] { return !QFile::exists(report); }));

    viewer->setProperty("file", broken);
    QMetaObject::invokeMethod(viewer, "open");
    ASSERT_TRUE(eventually([&] { return viewer->property("visible").toBool(); }));
    EXPECT_TRUE(eventually([&] { return !viewer->property("visible").toBool(); }));
}

TEST_F(KitViewTest, AccountPickerChoosesWithTheKeys) {
    QQuickItem* root = load(R"(
        Item {
            width: 800; height: 600
            property var chosen: null
            AccountAutocompletePicker {
                x: 20; y: 20; width: 320
                accounts: [{id: "1", accountNo: "1101", name: "Cash", subType: "budget", balance: 5},
                           {id: "2", accountNo: "2110", name: "Box 11", subType: "budget", balance: 0},
                           {id: "3", accountNo: "110", name: "Banks", subType: "budget", balance: 0}]
                onChanged: (a) => parent.chosen = a
            }
        })");
    ASSERT_TRUE(root);
    click(item("accountField"));
    type("11");
    ASSERT_TRUE(eventually([&] { return item("accountRow_2") != nullptr; }));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(root->property("chosen").toMap().value("accountNo").toString(), "110");
    EXPECT_EQ(item("accountField")->property("text").toString(), QStringLiteral("110 — Banks"));
}

}  // namespace
}  // namespace korvi::test
