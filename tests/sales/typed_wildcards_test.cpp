// What a user types into a search is text: "%", "_" and "\" match only themselves, never any
// run of characters or any one character.
#include "korvi_pos/screens/sell/customer_picker_state.h"
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/quick_search_state.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

// Stores six names in pairs, one with a special character and a near twin without it, as items and
// as accounts. A search that let the character act as a wildcard would also bring back the twin.
class TypedWildcards : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        readyToSell();
        int n = 0;
        for (const char* name : {"Juice 50% off", "Juice 50 off", "Tea_Green", "TeaXGreen", "Dates \\ box", "Dates box"}) {
            addItem(QStringLiteral("i%1").arg(++n), QString::fromUtf8(name), 1);
            Account a = accountFromSeed({QStringLiteral("12500%1").arg(n).toUtf8().constData(), name, "debtor", "budget", false,
                                         false, "125"});
            ASSERT_TRUE(service->accountHelper->createAccount(a).has_value());
        }
    }
    // Sorted, because the searches may rank their hits differently and only the set of names
    // matters here.
    static QStringList names(const std::vector<Item>& items) {
        QStringList out;
        for (const Item& i : items) out << i.name;
        out.sort();
        return out;
    }
};

TEST_F(TypedWildcards, EverySearchTakesThemLiterally) {
    // Read as a LIKE pattern, "0%" would find both Juice names, "a_G" would also find TeaXGreen,
    // and a lone "%" or "_" would match any non-empty name.
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"0%", {"Juice 50% off"}},
        {"%", {"Juice 50% off"}},
        {"a_G", {"Tea_Green"}},
        {"_", {"Tea_Green"}},
        {"\\", {"Dates \\ box"}},
        {"s \\ b", {"Dates \\ box"}},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(names(items->searchItemsRanked(typed, 0)), c.found);
        // The count must agree with the list, so both have to treat the text alike.
        EXPECT_EQ(items->searchItemsCount(typed), c.found.size());

        QuickSearchState quick(*items, [](const Item&) {});
        quick.search(typed);
        EXPECT_EQ(names(quick.items()), c.found);

        // The catalog dialog's query is a condition with its arguments; findItems takes it as an
        // object whose key is the condition and whose value is the argument array.
        const auto query = CatalogSearchState::queryFor(CatalogSearchState::Kind::Item, typed);
        Json args = Json::array();
        for (const QString& a : query.args) args.push_back(a.toStdString());
        Json filter = Json::object();
        filter[query.where.toStdString()] = args;
        EXPECT_EQ(names(items->findItems(filter)), c.found);

        QStringList customers;
        // Customers are accounts, so the picker's filter runs through the account helper and must
        // find the same names.
        for (const Account& a : service->accountHelper->findAccounts(CustomerPickerState::filterFor(typed))) customers << a.name;
        customers.sort();
        EXPECT_EQ(customers, c.found);
    }
}

}  // namespace
}  // namespace korvi::test
