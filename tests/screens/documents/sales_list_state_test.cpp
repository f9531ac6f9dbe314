// The sales list's rules without a window: the query it asks (search, type, range, order,
// page), what it shows of each row, the newest load winning, a failed load, the document it
// renders and the e-invoice actions.
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/screens/documents/documents_fixture.h"
#include "tests/zatca/gateway_double.h"
#include "tests/support/view_kit.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTest>

#include <memory>

namespace korvi::test {
namespace {

// Stores sales rows by SQL or through sold(), drives the state's setters and loads, and compares
// the row maps, counts and labels it then exposes. A load is either awaited directly through
// load() or started by a setter such as setPage() or setSortBy-like calls and waited for with
// settle(), because setters return before the answer is in. Changes to e-invoice columns are
// written to the sales table behind the state's back, so a load has to follow before they can
// show. Gateway and printer tests skip themselves where their material or queue is absent.
class SalesListStateTest : public DocumentsFixture {
protected:
    // Keeps the order of the rows as shown, so comparing the result with a list checks the sorting
    // as well as which sales were found.
    QStringList ids(const SalesListState& state) const {
        QStringList out;
        for (const QVariant& row : state.rows()) out << row.toMap().value(QStringLiteral("id")).toString();
        return out;
    }
    // Waits for both flags because the first page can arrive while its count is still running;
    // waiting for loading alone would let totalCount() and pageCount() be read too early. It
    // relies on a setter having raised the flag before returning, since a state that is already
    // idle passes at once.
    void settle(SalesListState& state) {
        ASSERT_TRUE(ViewKit::waitFor([&] { return !state.loading() && !state.counting(); }, 10000));
    }
    // The order matters: the changed copy is stored first, then initDevice() runs, and only then
    // is changed() emitted, so whoever reacts to the signal finds the device already updated.
    void giveCredentials() {
        Device d = *service->device;
        d.zatcaCertificate = QString();
        d.zatcaPrivateKey = QString();
        ASSERT_TRUE(service->deviceHelper->updateDevice(d));
        service->initDevice();
        Q_EMIT provider.changed();
    }
    // The three columns are written together, so an argument left out becomes JSON null and clears
    // its column to NULL. Errors and warnings are passed as text, not as parsed arrays, which lets
    // a test store something that is not JSON at all.
    void setZatca(const QString& id, const char* status, Json errors = nullptr, Json warnings = nullptr) {
        db().execute("UPDATE sales SET zatcaStatus = ?, zatcaErrors = ?, zatcaWarnings = ? WHERE id = ?",
                     Json::array({status, errors, warnings, id.toStdString()}));
    }
};

TEST_F(SalesListStateTest, PagesClosedSalesNewestFirstAndNeverListsOpenOrders) {
    SalesListState state(&provider);
    awaitBlocking(state.load());
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_FALSE(state.showPaginator());
    EXPECT_EQ(state.totalCount(), 0);

    // The numbers are padded to two digits because ids are compared as text: unpadded, s10 would
    // sort before s2. All rows share one creation time, so the expected order can come from the id
    // alone.
    for (int i = 1; i <= 25; ++i)
        storeRow(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), "Cash", i, "2025-03-01T10:00:00.000");
    // Under "id DESC" this row would come after s01, and the total would be 26 instead of 25, so
    // the count is enough to show that it was left out.
    storeRow("open-1", "Cash", 9, "2025-03-01T10:00:00.000", {}, "Cashier", "open");
    awaitBlocking(state.load());
    EXPECT_EQ(state.totalCount(), 25);
    EXPECT_EQ(state.pageCount(), 3);
    EXPECT_EQ(ids(state).first(), "s25");  // "Newest First" is the opening order
    EXPECT_EQ(state.sortOrder(), "id DESC");
    EXPECT_EQ(state.sortOptions().first().toMap().value("labelKey").toString(), "newestFirst");
    // With 12 rows to a page, 25 sales split into s25 to s14, s13 to s02, and s01 alone.
    state.setPage(2);
    settle(state);
    EXPECT_EQ(ids(state).first(), "s13");  // read from the oldest end, shown newest first
    EXPECT_EQ(ids(state).last(), "s02");
    state.setPage(3);
    awaitBlocking(state.load());
    EXPECT_EQ(ids(state), QStringList{"s01"});  // offset 24, one row
    EXPECT_TRUE(state.showPaginator());

    // A new search, filter or order starts again from page 1.
    state.setSortOrder("id ASC");
    // Read before settle(): the page number goes back in the setter itself, not when the new rows
    // arrive.
    EXPECT_EQ(state.currentPage(), 1);
    settle(state);
    EXPECT_EQ(ids(state).first(), "s01");
    // No wait between the two calls, so the filter must bring the page back to 1 even while the
    // load of page 3 may still be under way.
    state.setPage(3);
    state.setTypeFilter("cash");
    EXPECT_EQ(state.currentPage(), 1);
    state.setSortOrder("total; DROP TABLE sales");  // not one of the menu's orders: ignored
    EXPECT_EQ(state.sortOrder(), "id ASC");
    settle(state);
}

// A header sort orders every sale, not the page on screen: read page by page, the whole list
// comes out in the column's order.
TEST_F(SalesListStateTest, AHeaderSortOrdersEverySaleAcrossThePages) {
    // At 12 rows to a page this gives 12, 12 and 6, so a sort applied to one page at a time would
    // show a break at rows 12 and 24.
    const int n = 30;  // three pages
    for (int i = 0; i < n; ++i) {
        // Totals and names in an order of their own, unlike the ids'.
        const int rank = (i * 7) % n;
        // Since 7 shares no factor with 30, each rank from 0 to 29 occurs once: i = 3 gives rank
        // 21 and a total of 118.75. The totals run from 97.75 to 126.75, across 100, where sorting
        // as text would put 100.75 before 97.75. The customer letters repeat after 26 rows (i = 0
        // and i = 26 both give A), so the names contain ties.
        storeRow(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), "Cash", 97.75 + rank, "2025-03-01T10:00:00.000",
                 QStringLiteral("Customer %1").arg(QChar('A' + (i * 11) % 26)));
    }
    SalesListState state(&provider);
    // Collects one column over the pages in turn. The page count is read again on each pass, so
    // the state must be settled before the call; afterwards it stands on the last page.
    const auto wholeList = [&](const char* key) {
        QVariantList all;
        for (int page = 1; page <= state.pageCount(); ++page) {
            state.setPage(page);
            settle(state);
            for (const QVariant& row : state.rows()) all << row.toMap().value(QString::fromLatin1(key));
        }
        return all;
    };
    const struct {
        const char* field;
        bool ascending;
        const char* key;
    } cases[] = {{"total", true, "total"}, {"total", false, "total"}, {"customer", true, "customerName"}, {"customer", false, "customerName"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.ascending ? " up" : " down"));
        // Leaves page 1 on purpose, otherwise the check that sorting returns to page 1 would pass
        // without anything having happened.
        state.setPage(3);
        settle(state);
        state.sortBy(QString::fromLatin1(c.field), c.ascending);
        EXPECT_EQ(state.currentPage(), 1);
        settle(state);
        const QVariantList all = wholeList(c.key);
        ASSERT_EQ(all.size(), n);
        for (int i = 1; i < n; ++i) {
            // Turns the comparison into -1, 0 or 1. Equal neighbours give 0, which both directions
            // accept; the repeated customer names need that.
            const int order = QVariant::compare(all[i - 1], all[i]) == QPartialOrdering::Less ? -1
                              : QVariant::compare(all[i - 1], all[i]) == QPartialOrdering::Greater ? 1 : 0;
            EXPECT_TRUE(c.ascending ? order <= 0 : order >= 0) << i << ": " << all[i - 1].toString().toStdString() << " then "
                                                              << all[i].toString().toStdString();
        }
    }
    // The row with rank 0 holds the lowest total, 97.75, and comes first only when the column is
    // ordered as numbers over the whole list.
    state.sortBy(QStringLiteral("total"), true);
    settle(state);
    EXPECT_NEAR(state.rows().first().toMap().value("total").toDouble(), 97.75, 1e-9);  // the lowest of all, first
    const QString before = state.sortOrder();
    state.sortBy(QStringLiteral("total; DROP TABLE sales"), true);  // no such column: ignored
    EXPECT_EQ(state.sortOrder(), before);
}

TEST_F(SalesListStateTest, SearchAndTypeMakeOneBoundConditionWithEscapedWildcards) {
    // The filter is an object with one entry: the key is the SQL condition, the value its bindings
    // in the order of the question marks. The search text is therefore bound three times, once per
    // LIKE, and the stored type comes last.
    const Json filter = SalesListState::buildFilter("ahm", "credit", std::nullopt, std::nullopt);
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter.begin().key(),
              "(invoiceNo LIKE ? ESCAPE '\\' OR customerName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\') AND type = ?");
    EXPECT_EQ(filter.begin().value(), Json::array({"%ahm%", "%ahm%", "%ahm%", "CreditNote"}));

    // The typed text is wrapped in percent signs after its own %, _ and backslash are escaped. The
    // backslash needs this too: left single in c:\x, it would act as the escape for x and the
    // pattern would look for c:x. Spaces are kept, not trimmed.
    const struct {
        const char* typed;
        const char* bound;
    } patterns[] = {{"5%", "%5\\%%"}, {"a_b", "%a\\_b%"}, {"c:\\x", "%c:\\\\x%"}, {" x ", "% x %"}};
    for (const auto& p : patterns) EXPECT_EQ(SalesListState::likePattern(p.typed), p.bound) << p.typed;

    // The menu's keys differ from the types stored in the table, for instance "credit" against
    // "CreditNote". A key that is not known falls back to "Cash" rather than to no filter.
    const struct {
        const char* key;
        const char* type;
    } types[] = {{"all", ""},           {"cash", "Cash"},    {"ePayment", "E-Payment"}, {"delayed", "Delayed"},
                 {"return", "Return"},  {"credit", "CreditNote"}, {"debit", "DebitNote"}, {"dual", "Dual"},
                 {"unknown", "Cash"}};
    for (const auto& t : types) EXPECT_EQ(SalesListState::storedTypeFor(t.key), t.type) << t.key;
    // With the type alone, the condition is bare and has one binding: no LIKE group, no brackets
    // and no AND.
    EXPECT_EQ(SalesListState::buildFilter("", "dual", std::nullopt, std::nullopt),
              Json({{"type = ?", Json::array({"Dual"})}}));
}

TEST_F(SalesListStateTest, SearchedLoadsMatchTypedWildcardsLiterally) {
    // a1 matches by customer and a3 by its user, as "Rahma" contains "ahm"; a2 has the wrong type.
    // That "ahm" finds "Ahmad" shows that the match ignores case. p2 is the trap for the second
    // search: with the percent sign unescaped, "5%" would find "5000" too.
    storeRow("a1", "CreditNote", 5, "2025-03-01T10:00:00.000", "Ahmad");
    storeRow("a2", "Cash", 5, "2025-03-01T10:00:00.000", "Ahmad");
    storeRow("a3", "CreditNote", 5, "2025-03-01T10:00:00.000", "Omar", "Rahma");
    storeRow("p1", "Cash", 5, "2025-03-01T10:00:00.000", "5% off");
    storeRow("p2", "Cash", 5, "2025-03-01T10:00:00.000", "5000");
    storeRow("open", "CreditNote", 5, "2025-03-01T10:00:00.000", "Ahmad", "Cashier", "open");
    SalesListState state(&provider);
    // The two setters follow each other without a wait, so each may start a load; the rows checked
    // must come from the later one, which carries both conditions.
    state.setTypeFilter("credit");
    state.setSearchText("ahm");
    settle(state);
    EXPECT_EQ(ids(state), (QStringList{"a3", "a1"}));  // the user name matches too; the open order never
    EXPECT_EQ(state.totalCount(), 2);
    state.setTypeFilter("all");
    state.setSearchText("5%");
    settle(state);
    EXPECT_EQ(ids(state), QStringList{"p1"});
}

// The rows sit on either side of both limits: the start, 5 March 00:00, belongs to the range,
// while the end is 13 March 00:00 and does not. Comparing with the plain date of the 12th would
// lose the sale made at 23:59:59 that day.
TEST_F(SalesListStateTest, TheRangeTakesWholeDaysUpToTheNextMidnight) {
    storeRow("before", "Cash", 1, "2025-03-04T23:59:59.000");
    storeRow("first", "Cash", 1, "2025-03-05T00:00:00.000");
    storeRow("last", "Cash", 1, "2025-03-12T23:59:59.000");
    storeRow("after", "Cash", 1, "2025-03-13T00:00:00.000");
    SalesListState state(&provider);
    // The dates are given in reverse; the label and the rows show that the state puts them in
    // order.
    state.setRange(QDate(2025, 3, 12), QDate(2025, 3, 5));
    EXPECT_EQ(state.rangeLabel(), "5/3 - 12/3");
    settle(state);
    // The list is still sorted by id, descending, and "last" comes before "first" here because of
    // its letters, not its date.
    EXPECT_EQ(ids(state), (QStringList{"last", "first"}));
    EXPECT_EQ(state.totalCount(), 2);
    state.clearRange();
    EXPECT_FALSE(state.hasRange());
    settle(state);
    EXPECT_EQ(state.totalCount(), 4);
}

TEST_F(SalesListStateTest, RowsCarryTheirLabelsTonesAndActions) {
    storeRow("c", "Cash", 1, "2025-03-02T14:05:00.000");
    storeRow("r", "Return", -1, "2025-03-02T14:06:00.000", "Omar");
    storeRow("d", "DebitNote", 1, "2025-03-02T14:07:00.000");
    // A type the program does not know: it is listed as cash and keeps its options, but takes the
    // grey tone instead of the green one.
    storeRow("x", "Barter", 1, "2025-03-02T14:08:00.000");
    db().execute("UPDATE sales SET discount = 2.5 WHERE id = 'c'");
    db().execute("UPDATE sales SET discount = -2.5 WHERE id = 'r'");  // a return gives its discount back
    // The QR of a row's document: the cleared copy's, the one signed here, or none yet.
    service->zatcaInvoices();  // its table
    // Besides sale and counter, the rows differ in clearedXml alone. NULL makes the key
    // zatcaQrDevice for c, a stored XML makes it zatcaQrCleared for r, and d, without a row here,
    // gets no key.
    db().execute("INSERT INTO zatca_einvoices (saleId, counter, previousHash, uuid, invoiceHash, signedXml, qr, standard, "
                 "clearedXml) VALUES ('c', 1, '', '', '', '<Invoice/>', '', 0, NULL), "
                 "('r', 2, '', '', '', '<Invoice/>', '', 0, '<Invoice/>')");
    SalesListState state(&provider);
    awaitBlocking(state.load());
    // Indexed by id so that the checks below do not depend on the order of the list.
    QHash<QString, QVariantMap> rows;
    for (const QVariant& r : state.rows()) rows[r.toMap().value("id").toString()] = r.toMap();
    EXPECT_EQ(rows["c"]["date"].toString(), "2025-03-02  14:05");
    EXPECT_EQ(rows["c"]["discountText"].toString(), "2.50");
    EXPECT_TRUE(rows["c"]["hasDiscount"].toBool());
    EXPECT_FALSE(rows["d"]["hasDiscount"].toBool());
    EXPECT_TRUE(rows["r"]["hasDiscount"].toBool());
    EXPECT_EQ(rows["r"]["discountText"].toString(), "-2.50");
    EXPECT_EQ(rows["c"]["customerName"].toString(), "");  // the view shows "Cash Customer"
    EXPECT_EQ(rows["c"]["qrSourceKey"].toString(), "zatcaQrDevice");
    EXPECT_EQ(rows["r"]["qrSourceKey"].toString(), "zatcaQrCleared");
    EXPECT_EQ(rows["d"]["qrSourceKey"].toString(), "");
    // Cash sales offer options, while returns and debit notes, which are themselves corrections of
    // a sale, do not.
    const struct {
        const char* id;
        const char* label;
        const char* color;
        bool options;
    } expected[] = {{"c", "cash", "#0E7C5A", true}, {"r", "invReturn", "#B3261E", false},
                    {"d", "debitNote", "#5C6880", false}, {"x", "cash", "#5C6880", true}};
    for (const auto& e : expected) {
        EXPECT_EQ(rows[e.id]["typeLabelKey"].toString(), e.label) << e.id;
        EXPECT_EQ(rows[e.id]["toneColor"].toString(), e.color) << e.id;
        EXPECT_EQ(rows[e.id]["canOptions"].toBool(), e.options) << e.id;
    }
}

TEST_F(SalesListStateTest, TheEInvoiceColumnFollowsTheCredentials) {
    SalesListState state(&provider);
    EXPECT_FALSE(state.hasCredentials());
    EXPECT_EQ(state.columnCount(), 9);
    EXPECT_EQ(state.actionsWidth(), 88);
    // Given after the state was built: the column count and the width must follow the provider's
    // change without a new state or a reload. The extra column is the badge, and the actions grow
    // by 32 for their button.
    giveCredentials();  // empty texts count as present
    EXPECT_TRUE(state.hasCredentials());
    EXPECT_EQ(state.columnCount(), 10);
    EXPECT_EQ(state.actionsWidth(), 120);

    // PASS and WARNING share the badge, but a warning's button offers the messages. ERROR and
    // "Server Error" can both be sent again and differ in badge and colour. A status that is not
    // known is treated as not sent.
    const struct {
        const char* status;
        const char* badge;
        const char* badgeColor;
        const char* tooltip;
        const char* buttonColor;
        bool success;
    } statuses[] = {{"PASS", "zatcaSent", "#0E7C5A", "zatcaSentSuccessfully", "#0E7C5A", true},
                    {"WARNING", "zatcaSent", "#0E7C5A", "zatcaViewWarnings", "#C2410C", true},
                    {"ERROR", "zatcaRejected", "#B3261E", "zatcaResend", "#B3261E", false},
                    {"Server Error", "zatcaNetworkError", "#C2410C", "zatcaResend", "#C2410C", false},
                    {"", "zatcaNotSent", "#5C6880", "zatcaSend", "#011539", false},
                    {"odd", "zatcaNotSent", "#5C6880", "zatcaSend", "#011539", false}};
    for (const auto& s : statuses) {
        const QVariantMap badge = SalesListState::zatcaBadge(s.status);
        const QVariantMap button = SalesListState::zatcaButton(s.status);
        EXPECT_EQ(badge["labelKey"].toString(), s.badge) << s.status;
        EXPECT_EQ(badge["color"].toString(), s.badgeColor) << s.status;
        EXPECT_EQ(button["tooltipKey"].toString(), s.tooltip) << s.status;
        EXPECT_EQ(button["color"].toString(), s.buttonColor) << s.status;
        EXPECT_EQ(button["success"].toBool(), s.success) << s.status;
    }
}

TEST_F(SalesListStateTest, TheMessagesDialogReadsErrorsAndWarningsApart) {
    storeRow("w", "Cash", 1, "2025-03-02T14:05:00.000");
    storeRow("p", "Cash", 1, "2025-03-02T14:06:00.000");
    storeRow("bad", "Cash", 1, "2025-03-02T14:07:00.000");
    setZatca("w", "WARNING", nullptr, R"(["[BR-1] street missing", "[BR-2] city"])");
    setZatca("p", "PASS");
    // The errors can be parsed and the warnings cannot, so the body must still show the errors;
    // the two columns are read independently of each other.
    setZatca("bad", "WARNING", R"(["[E1] wrong"])", "not json");
    SalesListState state(&provider);
    awaitBlocking(state.load());
    const QVariantMap w = state.zatcaMessages("w");
    EXPECT_EQ(w["title"].toString(), "Fatoora warnings");
    // Messages are separated by an empty line, and each has a sign in front: the triangle for a
    // warning, the cross for an error.
    EXPECT_EQ(w["body"].toString(), QStringLiteral("\u26A0 [BR-1] street missing\n\n\u26A0 [BR-2] city"));
    const QVariantMap p = state.zatcaMessages("p");
    EXPECT_EQ(p["title"].toString(), "Reporting details");
    EXPECT_EQ(p["body"].toString(), "No messages");
    // Unreadable warnings no longer hide the errors.
    EXPECT_EQ(state.zatcaMessages("bad")["body"].toString(), QStringLiteral("\u274C [E1] wrong"));
    // The opposite case: the errors are broken and the warning is still shown. The fallback text
    // "none" stays out because one message was read.
    EXPECT_EQ(SalesListState::messagesBody(QStringLiteral("{"), QStringLiteral("[\"x\"]"), "none"), QStringLiteral("\u26A0 x"));
}

TEST_F(SalesListStateTest, OnlyTheNewestLoadIsShown) {
    storeRow("ahmad", "Cash", 1, "2025-03-02T14:05:00.000", "Ahmad");
    storeRow("omar", "Cash", 1, "2025-03-02T14:06:00.000", "Omar");
    SalesListState state(&provider);
    state.setSearchText("Ahm");
    EXPECT_TRUE(state.loading());
    state.setSearchText("");  // the newer load: the search's answer is dropped whenever it comes
    settle(state);
    EXPECT_EQ(ids(state), (QStringList{"omar", "ahmad"}));
    // Runs the event loop a little longer, so that a late answer to the "Ahm" search, which would
    // leave ahmad alone, has time to arrive and be caught.
    QTest::qWait(300);
    EXPECT_EQ(ids(state), (QStringList{"omar", "ahmad"}));
}

// The first page comes before its count (a million sales count for seconds from a cold disk);
// a later page is read with the count, which may read it from the other end.
TEST_F(SalesListStateTest, TheFirstPageArrivesFromAWorkerBeforeItsCount) {
    // 14 sales make one full page of 12 and a second of 2.
    for (int i = 1; i <= 14; ++i) storeRow(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), "Cash", 1, "2025-03-02T14:05:00.000");
    SalesListState state(&provider);
    struct Shown {
        int rows;
        bool counting, paginator;
        int count;
    };
    std::vector<Shown> shown;
    // Takes a snapshot inside the signal each time loading ends. Reading the state after settle()
    // would miss the moment when the rows are there and the count is not.
    QObject::connect(&state, &SalesListState::loadingChanged, [&] {
        if (!state.loading()) shown.push_back({int(state.rows().size()), state.counting(), state.showPaginator(), state.totalCount()});
    });
    state.loadData();  // returns before any of the table is read: the window draws meanwhile
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_FALSE(state.showPaginator());
    settle(state);
    // A single entry means that the count finishing later did not end loading a second time.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rows, SalesListState::kPageSize);
    EXPECT_TRUE(shown[0].counting);
    EXPECT_FALSE(shown[0].paginator);  // no page count to show yet
    EXPECT_EQ(state.totalCount(), 14);
    EXPECT_EQ(state.pageCount(), 2);
    EXPECT_TRUE(state.showPaginator());

    state.setPage(2);
    settle(state);
    ASSERT_EQ(shown.size(), 2u);
    // For page 2 the count is already known when the rows appear, unlike the first page above.
    EXPECT_FALSE(shown[1].counting);
    EXPECT_EQ(shown[1].count, 14);
    EXPECT_EQ(ids(state), (QStringList{"s02", "s01"}));

    // A newer load drops the count of the one before.
    state.setSearchText("nobody");
    state.setSearchText("");
    settle(state);
    // A count taken over from the "nobody" search would be 0.
    EXPECT_EQ(state.totalCount(), 14);
    // A state left before its answers came is never touched by them.
    auto left = std::make_unique<SalesListState>(&provider);
    left->loadData();
    // The state goes while its load may still be running; the wait that follows lets the answers
    // be delivered with nobody there to take them.
    left.reset();
    QTest::qWait(200);
}

TEST_F(SalesListStateTest, AFailedLoadClearsTheLoadingStateAndSaysSo) {
    storeRow("s", "Cash", 1, "2025-03-02T14:05:00.000");
    SalesListState state(&provider);
    // Renaming the table makes the query itself fail. The name is put back before the checks, so
    // the rest of the test and the teardown find the schema as it was.
    db().execute("ALTER TABLE sales RENAME TO sales_away");
    awaitBlocking(state.load());
    db().execute("ALTER TABLE sales_away RENAME TO sales");
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.loadFailed());
    EXPECT_EQ(state.message(), "Error loading data");
    EXPECT_TRUE(appLog().contains("salesList.load"));
}

TEST_F(SalesListStateTest, ViewingRendersTheDocumentThePrimaryPrinterTakes) {
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15)});
    SalesListState state(&provider);
    awaitBlocking(state.load());
    // Reads the page width from the PDF: the text searched for is 15 characters long, and the
    // three digits behind it are the width in points. 80 mm is 80 / 25.4 * 72, about 227, and the
    // 210 mm of A4 come to about 595. Without a match the result is empty and the comparison
    // fails.
    auto mediaWidth = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray pdf = f.readAll();
        const qsizetype at = pdf.indexOf("/MediaBox [0 0 ");
        return at < 0 ? QByteArray() : pdf.mid(at + 15, 3);
    };
    // No primary printer: the 80 mm receipt.
    EXPECT_EQ(mediaWidth(state.renderInvoice(*sale.id)), "227");
    PosPrinter a4;
    a4.name = QStringLiteral("Office");
    a4.address = QStringLiteral("office");
    a4.type = QStringLiteral("A4");
    a4.isPrimary = true;
    const auto storedPrinter = service->posPrinterHelper->createPosPrinter(a4);
    ASSERT_TRUE(storedPrinter);
    // The stored copy is put into the service's list by hand; the next render picks it up without
    // the sales being loaded again.
    service->printers.push_back(*storedPrinter);
    EXPECT_EQ(mediaWidth(state.renderInvoice(*sale.id)), "595");
    // A vanished device: nothing opens and the user is told.
    service->device.reset();
    EXPECT_TRUE(state.renderInvoice(*sale.id).isEmpty());
    EXPECT_EQ(state.message(), "Error generating");
}

TEST_F(SalesListStateTest, BothDocumentsPrintThroughPrintRelay) {
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    const Sell sale = sold({line("i1", "i1-u", 2, 100, 15)});
    SalesListState state(&provider);
    awaitBlocking(state.load());
    for (const char* type : {"80mm", "A4"}) {
        PosPrinter printer;
        printer.name = printer.address = QStringLiteral("KorviPDF");
        printer.type = QString::fromLatin1(type);
        printer.isPrimary = true;
        // Replaces the list instead of adding to it, so the printer of this pass is the only
        // primary one.
        service->printers = {printer};
        const QString file = state.renderInvoice(*sale.id);
        ASSERT_FALSE(file.isEmpty()) << type;
        EXPECT_TRUE(awaitBlocking(state.print(file))) << type;
    }
    EXPECT_TRUE(alerts->shown.empty());
}

TEST_F(SalesListStateTest, AnUnreachableGatewayLeavesTheStatusAsItWas) {
    giveCredentials();
    const Sell sale = sold({line("i1", "i1-u", 1, 100, 15)});
    SalesListState state(&provider);
    awaitBlocking(state.load());
    bool looked = false;
    // Stands in for the lookup of the gateway's host. The .invalid ending is reserved and does not
    // resolve, so the failure does not depend on the machine's network. The flag records that
    // report() asked for a host that was not empty.
    state.setHostLookup([&](QString host) -> QCoro::Task<bool> {
        looked = !host.isEmpty();
        co_return co_await SalesListState::lookupHost(QStringLiteral("no-such-host.invalid"), std::chrono::milliseconds(5000));
    });
    awaitBlocking(state.report(*sale.id));
    EXPECT_TRUE(looked);
    EXPECT_TRUE(state.message().endsWith("Can't reach ZATCA servers. Check your internet connection and try again."));
    // The status stays NULL, so a network failure found before sending is not recorded as a
    // refusal.
    EXPECT_TRUE(db().queryValue("SELECT zatcaStatus FROM sales WHERE id = ?", Json::array({sale.id->toStdString()})).is_null());
    EXPECT_FALSE(state.isReporting(*sale.id));
    // The counterpart to the failed lookup: a name that does resolve gives true.
    EXPECT_TRUE(awaitBlocking(SalesListState::lookupHost(QStringLiteral("localhost"))));
}

TEST_F(SalesListStateTest, AManualReportGoesThroughTheGatewayAndIsShown) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    ztest::GatewayDouble gateway;
    // The gateway has to be running before the service is linked to it.
    ASSERT_TRUE(gateway.start(*ztest::gatewayDevice().zatcaSecurityToken));
    ASSERT_TRUE(ztest::linkToGateway(*service, gateway));
    const Sell warned = sold({line("i1", "i1-u", 1, 100, 15)});
    const Sell refused = sold({line("i1", "i1-u", 2, 100, 15)});
    SalesListState state(&provider);
    awaitBlocking(state.load());

    gateway.setMode("WARNING");
    awaitBlocking(state.report(*warned.id));  // the gateway's own host name is looked up
    EXPECT_EQ(state.message(), QStringLiteral("تم إرسال الفاتورة إلى فاتورة بنجاح (WARNING)"));
    EXPECT_EQ(state.messageColor(), "#4CAF50");
    gateway.setMode("ERROR");
    awaitBlocking(state.report(*refused.id));
    EXPECT_EQ(state.message(), QStringLiteral("فشل إرسال الفاتورة: [X] refused"));
    EXPECT_EQ(state.messageColor(), "#F44336");

    // The test does not load again after the reports, so the new badges show that report()
    // refreshed the rows.
    QHash<QString, QVariantMap> rows;
    for (const QVariant& r : state.rows()) rows[r.toMap().value("id").toString()] = r.toMap();
    EXPECT_EQ(rows[*warned.id]["badgeLabelKey"].toString(), "zatcaSent");
    EXPECT_EQ(rows[*warned.id]["buttonTooltipKey"].toString(), "zatcaViewWarnings");
    EXPECT_EQ(rows[*refused.id]["badgeLabelKey"].toString(), "zatcaRejected");
    EXPECT_EQ(rows[*warned.id]["qrSourceKey"].toString(), "zatcaQrDevice");  // a simplified invoice is not cleared
    EXPECT_FALSE(rows[*refused.id]["reporting"].toBool());
    EXPECT_EQ(state.zatcaMessages(*warned.id)["body"].toString(), QStringLiteral("\u26A0 [W] warned"));
    EXPECT_TRUE(appLog().contains("zatca.manualRetry"));
    // One request per report: the refused sale was not sent again automatically.
    EXPECT_EQ(gateway.log().size(), 2u);
}

TEST_F(SalesListStateTest, RetryingTheRejectedSalesQueuesThemAndReloads) {
    giveCredentials();
    // Three rejected sales and one with a warning: the message must count 3, which leaves the
    // warning out.
    for (const char* id : {"e1", "e2", "e3", "w"}) storeRow(id, "Cash", 1, "2025-03-02T14:05:00.000");
    for (const char* id : {"e1", "e2", "e3"}) setZatca(id, "ERROR", R"(["bad"])");
    setZatca("w", "WARNING");
    ZatcaRetryService retry(*service);
    // The service is handed the address of a local object, so the pointer is taken back at the end
    // of the test, before that object is destroyed.
    service->syncService().setZatcaRetry(&retry);
    SalesListState state(&provider);
    awaitBlocking(state.load());
    state.retryFailed();
    EXPECT_EQ(state.message(), QStringLiteral("تمت إعادة 3 فاتورة إلى قائمة الإرسال — تحقق خلال دقيقتين. / 3 invoice(s) queued — check status in ~2 minutes."));
    EXPECT_EQ(state.messageColor(), "#F57C00");
    // The reload runs on after retryFailed() has returned, hence the wait. The sale with the
    // warning has the "sent" badge and does not add to the sum.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        int notSent = 0;
        for (const QVariant& r : state.rows()) notSent += r.toMap()["badgeLabelKey"] == "zatcaNotSent";
        return notSent == 3;
    }));
    // The first call moved the three sales out of ERROR, so a second one finds nothing to queue.
    state.retryFailed();
    EXPECT_EQ(state.message(), "لا توجد فواتير في حالة ERROR. / No sales stuck in ERROR.");
    service->syncService().setZatcaRetry(nullptr);
}

}  // namespace
}  // namespace korvi::test
