// Price quotations: daily numbers, lines, lookups and deletion.
#include "korvi_shared/sales/price_preview_helper.h"
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

// Builds quotations in memory and reaches the helper under test through the fixture's service.
class PriceQuotationsTest : public DbServiceFixture {
protected:
    PricePreviewHelper& previews() { return *service->pricePreviewHelper; }
    static QString todayPrefix() { return QStringLiteral("PV-") + QDate::currentDate().toString("yyyyMMdd") + "-"; }
    // Line i gets quantity i + 1 at price 10, so lines can be told apart. The total stays 23
    // whatever the lines add up to.
    static PricePreview quotation(int lines, DateTime createdAt = DateTime::now()) {
        PricePreview p;
        p.user = QStringLiteral("u1");
        p.userName = QStringLiteral("Clerk");
        p.total = 23;
        p.createdAt = createdAt;
        // A preset number that createPreview must replace with the next one of the day.
        p.previewNo = QStringLiteral("PV-19990101-0042");
        for (int i = 0; i < lines; ++i) {
            PricePreviewItem l;
            l.item = QStringLiteral("i%1").arg(i);
            l.name = l.item;
            l.unit = l.item + "-u";
            l.unitName = QStringLiteral("pc");
            l.qty = i + 1;
            l.price = 10;
            p.items.push_back(l);
        }
        return p;
    }
};

TEST_F(PriceQuotationsTest, NumbersCountPerDayWhateverEarlierDaysHeld) {
    // An earlier day already reached 77. A counter running over the whole table would go on at 78,
    // while today must start at 0001.
    db().execute("INSERT INTO price_previews (id, previewNo, user, userName, createdAt) "
                 "VALUES ('old', 'PV-20000101-0077', 'u', 'u', '2000-01-01T00:00:00.000')");
    const auto first = previews().createPreview(quotation(2));
    // A quotation without lines is accepted and still takes a number.
    const auto second = previews().createPreview(quotation(0));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->previewNo, todayPrefix() + "0001");
    EXPECT_EQ(second->previewNo, todayPrefix() + "0002");
    EXPECT_EQ(first->items.size(), 2u);
    EXPECT_EQ(first->items[1].previewId, *first->id);
    EXPECT_TRUE(second->items.empty());
    // Saving quotations puts nothing in the sync queue.
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(PriceQuotationsTest, NumberingGoesPastNineThousandNineHundredNinetyNine) {
    db().execute("INSERT INTO price_previews (id, previewNo, user, userName, createdAt) VALUES (?, ?, 'u', 'u', ?)",
                 Json::array({"p1", (todayPrefix() + "9999").toStdString(), DateTime::now().toIso()}));
    EXPECT_EQ(previews().createPreview(quotation(0))->previewNo, todayPrefix() + "10000");
    // Compared as text, "9999" sorts after "10000", so a text maximum would give 10000 twice. The
    // second save shows that the suffix is compared as a number.
    EXPECT_EQ(previews().createPreview(quotation(0))->previewNo, todayPrefix() + "10001");
}

TEST_F(PriceQuotationsTest, ASecondPressOfTheSameSaveStoresOneQuotation) {
    PricePreview p = quotation(1);
    // The id is fixed by the caller, which lets the second save be recognised. It answers with the
    // stored quotation and adds neither a header nor a line.
    p.id = QStringLiteral("q-1");
    const auto a = previews().createPreview(p);
    const auto b = previews().createPreview(p);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->previewNo, b->previewNo);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM price_previews").get<qint64>(), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM price_preview_items").get<qint64>(), 1);
}

TEST_F(PriceQuotationsTest, ListIsNewestFirstWithLinesAndDeleteRemovesBoth) {
    const auto older = previews().createPreview(quotation(1, DateTime::now().addDays(-1)));
    const auto newer = previews().createPreview(quotation(3));
    const auto all = previews().findPreviews();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, newer->id);
    EXPECT_EQ(all[0].items.size(), 3u);
    EXPECT_EQ(all[1].items.size(), 1u);
    // The filter is an object whose key is the SQL condition and whose value lists the parameters
    // to bind.
    EXPECT_EQ(previews().findPreviews(Json{{"previewNo = ?", {older->previewNo.toStdString()}}}).size(), 1u);

    EXPECT_TRUE(previews().deletePreview(*newer->id));
    // Deleting an id that was never stored also answers true, so true does not prove that a row
    // existed.
    EXPECT_TRUE(previews().deletePreview(QStringLiteral("never-stored")));
    EXPECT_FALSE(previews().findPreview(*newer->id).has_value());
    // Of the 1 + 3 lines stored, the older quotation's one is left.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM price_preview_items").get<qint64>(), 1);
}

TEST_F(PriceQuotationsTest, AFailedSaveStoresNothingAndAnswersNothing) {
    PricePreview p = quotation(2);
    p.items[1].name.clear();
    // A TEMP trigger exists only on the connection that made it, so it fires because quotations
    // are saved over this same one. It rejects only the line whose name was cleared.
    db().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON price_preview_items WHEN NEW.name = '' "
                 "BEGIN SELECT RAISE(ABORT, 'bad line'); END");
    EXPECT_FALSE(previews().createPreview(p).has_value());
    // The header must not outlive its failed line, so both belong to one transaction. The caller
    // gets an empty result, not an exception.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM price_previews").get<qint64>(), 0);
}

}  // namespace
}  // namespace korvi::test
