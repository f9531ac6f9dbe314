// The customers and suppliers lists headless: pages and counts, the search's contains and exact
// parts, direct children only, orders, balance colours, a missing control account, a failed load
// and deletes that the ledger refuses.
#include "korvi_pos/screens/finance/partner_accounts_state.h"
#include "tests/partner_screens/partner_fixture.h"
#include "tests/support/view_kit.h"

#include <algorithm>
#include <cmath>

namespace korvi::test {
namespace {

class PartnerAccountsTest : public PartnerFixture {
protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        logIn();
        list.setAppProviderObject(&provider);
    }
    // The count and the page come from a worker: the list is read once the newest answer is shown.
    const PartnerAccountsState& settled() const {
        EXPECT_TRUE(ViewKit::waitFor([&] { return !list.loading(); }, 10000));
        return list;
    }
    QStringList listedNumbers() const {
        QStringList out;
        for (const QVariant& row : settled().rows()) out << row.toMap()[QStringLiteral("accountNo")].toString();
        return out;
    }
    PartnerAccountsState list;
};

TEST_F(PartnerAccountsTest, ThirteenCustomersMakeTwoPagesNewestFirst) {
    for (int n = 1; n <= 13; ++n) addPartner(QStringLiteral("1250%1").arg(n, 2, 10, QLatin1Char('0')), "125", QStringLiteral("C%1").arg(n));
    list.loadData();
    EXPECT_EQ(settled().total(), 13);
    EXPECT_EQ(settled().pageCount(), 2);
    ASSERT_EQ(settled().rows().size(), 12);
    EXPECT_EQ(listedNumbers().first(), QStringLiteral("125013"));
    EXPECT_TRUE(settled().showPaginator());
    list.choosePage(2);
    EXPECT_EQ(listedNumbers(), QStringList{QStringLiteral("125001")});
    list.chooseOrder(QStringLiteral("id ASC"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(listedNumbers().first(), QStringLiteral("125001"));
    list.chooseOrder(QStringLiteral("id; DROP TABLE accounts"));
    EXPECT_EQ(list.order(), QStringLiteral("id ASC"));
}

// A header sort orders every customer in SQL, not the page on screen.
TEST_F(PartnerAccountsTest, AHeaderSortOrdersEveryCustomerAcrossThePages) {
    const int n = 30;  // three pages
    for (int i = 0; i < n; ++i)
        addPartner(QStringLiteral("1250%1").arg(i, 2, 10, QLatin1Char('0')), "125",
                   QStringLiteral("%1 Trading").arg(QChar(i % 2 ? 'a' + (i * 7) % 26 : 'A' + (i * 7) % 26)),
                   QStringLiteral("05%1").arg((i * 13) % n, 8, 10, QLatin1Char('0')));
    list.loadData();
    const auto wholeList = [&](const char* key) {
        QStringList all;
        for (int page = 1; page <= settled().pageCount(); ++page) {
            list.choosePage(page);
            for (const QVariant& row : settled().rows()) all << row.toMap()[QString::fromLatin1(key)].toString();
        }
        return all;
    };
    const struct {
        const char* field;
        bool ascending;
        const char* key;
    } cases[] = {{"nameSort", true, "nameSort"}, {"nameSort", false, "nameSort"}, {"phoneSort", true, "phoneSort"}, {"accountNo", false, "accountNo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.ascending ? " up" : " down"));
        list.choosePage(3);
        (void)settled();
        list.sortBy(QString::fromLatin1(c.field), c.ascending);
        EXPECT_EQ(list.page(), 1);
        const QStringList all = wholeList(c.key);
        ASSERT_EQ(all.size(), n);
        QStringList sorted = all;
        std::sort(sorted.begin(), sorted.end());
        if (!c.ascending) std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(all, sorted);
    }
    const QString before = list.order();
    list.sortBy(QStringLiteral("name; DROP TABLE accounts"), true);  // not a column: ignored
    EXPECT_EQ(list.order(), before);
}

TEST_F(PartnerAccountsTest, TheOrderMenuPairsLabelsWithClauses) {
    EXPECT_EQ(list.order(), QStringLiteral("id DESC"));
    const QVariantList options = list.orderOptions();
    ASSERT_EQ(options.size(), 5);
    const QStringList values = {"id DESC", "id ASC", "name ASC", "name DESC", "balance DESC"};
    const QStringList labels = {"Newest First", "Oldest First", "Name A-Z", "Name Z-A", "Highest Balance"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(options[i].toMap()[QStringLiteral("value")].toString(), values[i]);
        EXPECT_EQ(options[i].toMap()[QStringLiteral("label")].toString(), labels[i]);
    }
    list.setKind(QStringLiteral("suppliers"));
    EXPECT_EQ(list.orderOptions().last().toMap()[QStringLiteral("label")].toString(), QStringLiteral("Highest Amount"));
    EXPECT_EQ(list.title(), QStringLiteral("Suppliers"));
    EXPECT_EQ(list.addText(), QStringLiteral("Add Supplier"));
}

TEST_F(PartnerAccountsTest, SearchContainsNumberOrNameAndEqualsPhoneOrTaxNumber) {
    addPartner("12501", "125", "Ali 55 Stores");
    addPartner("12555", "125", "Plain");
    addPartner("12503", "125", "Phone exact", QStringLiteral("55"));
    addPartner("12504", "125", "Phone longer", QStringLiteral("551"));
    addPartner("12505", "125", "Tax exact", std::nullopt, QStringLiteral("55"));
    addPartner("12506", "125", "Tax longer", std::nullopt, QStringLiteral("5512"));
    addPartner("12507", "125", "Percent 100% sure");
    struct Case {
        const char* search;
        QStringList expected;  // ascending by id
    };
    const Case cases[] = {
        {"55", {"12501", "12503", "12505", "12555"}},
        {"551", {"12504"}},
        {"%", {"12507"}},  // taken as a letter, not as "anything"
        {"_", {}},
        {"longer", {"12504", "12506"}},
    };
    list.chooseOrder(QStringLiteral("id ASC"));
    for (const Case& c : cases) {
        list.setSearch(QString::fromLatin1(c.search));
        EXPECT_EQ(listedNumbers(), c.expected) << c.search;
        EXPECT_EQ(settled().total(), c.expected.size()) << c.search;
    }
}

TEST_F(PartnerAccountsTest, OnlyDirectChildrenOfTheControlAccountAreListed) {
    addPartner("21101", "211", "Direct supplier");
    addAccount("2112", "211", "budget", "creditor", 0, true);
    addPartner("2112001", "2112", "Nested supplier");
    addPartner("12501", "125", "A customer");
    list.setKind(QStringLiteral("suppliers"));
    list.loadData();
    EXPECT_EQ(listedNumbers(), (QStringList{"21101", "2112"}));
}

TEST_F(PartnerAccountsTest, BalancesTakeTheirColours) {
    struct Case {
        double balance;
        const char* colour;
    };
    const Case cases[] = {{-0.01, "#F44336"}, {0, "#5C6880"}, {0.01, "#4CAF50"}, {std::nan(""), "#5C6880"}};
    for (const Case& c : cases) EXPECT_EQ(PartnerAccountsState::balanceColor(c.balance), QString::fromLatin1(c.colour)) << c.balance;
    addPartner("12501", "125", "Owes", std::nullopt, std::nullopt, -250);
    list.loadData();
    const QVariantMap row = settled().rows().first().toMap();
    EXPECT_EQ(row[QStringLiteral("balanceText")].toString(), QStringLiteral("-250.00"));
    EXPECT_EQ(row[QStringLiteral("balanceColor")].toString(), QStringLiteral("#F44336"));
}

TEST_F(PartnerAccountsTest, WithoutTheControlAccountNothingIsListedOrAdded) {
    addPartner("12501", "125", "Orphan to be");
    db().execute("DELETE FROM accounts WHERE accountNo = '125'");
    service->applicationStarted();
    list.loadData();
    EXPECT_FALSE(list.hasControl());
    EXPECT_TRUE(settled().rows().isEmpty());
    EXPECT_EQ(settled().total(), 0);
    EXPECT_FALSE(settled().showPaginator());
    EXPECT_FALSE(list.columns().last().toMap()[QStringLiteral("edit")].toBool());
}

TEST_F(PartnerAccountsTest, AFailedLoadSaysSoAndIsLogged) {
    addPartner("12501", "125", "Someone");
    db().execute("ALTER TABLE accounts RENAME TO accounts_gone");
    list.loadData();
    EXPECT_TRUE(list.loading());  // the page is read on a worker
    EXPECT_EQ(settled().loadError(), QStringLiteral("Error loading data"));
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_TRUE(operatorLog().contains(QStringLiteral("[partnerAccounts.customers] loading page 1 failed")));
    db().execute("ALTER TABLE accounts_gone RENAME TO accounts");
    list.loadData();
    EXPECT_TRUE(settled().loadError().isEmpty());
    EXPECT_EQ(settled().total(), 1);
}

TEST_F(PartnerAccountsTest, ADeleteTheLedgerRefusesSaysWhy) {
    const Account used = addPartner("12501", "125", "Has postings");
    const Account related = addPartner("12502", "125", "Has a related account");
    Account side = addPartner("12503", "125", "Side");
    side.relatedTo = related.id;
    service->accountHelper->updateAccount(side);
    const Account unused = addPartner("12504", "125", "Unused");
    post(used, 10);

    struct Case {
        QString id;
        bool deleted;
        const char* reason;
    };
    const Case cases[] = {{*used.id, false, "The account has journal entries"},
                          {*related.id, false, "Other accounts are related to the account"},
                          {*unused.id, true, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.deleteAccount(c.id), c.deleted) << c.id.toStdString();
        EXPECT_EQ(list.deleteRefusal(), QString::fromLatin1(c.reason)) << c.id.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE parentNo = '125'"), 3);
}

}  // namespace
}  // namespace korvi::test
