// The e-invoices of a group made while the sales writer stores it: the stored documents left
// without one go first, each sale added takes the next link, a return names the invoice stored
// earlier in the same transaction, and the links go with the group's transaction, committed or
// rolled back. A group that finds the chain held leaves its sales to be signed after the commit.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_group_signing.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "tests/zatca/gateway_double.h"
#include "tests/zatca/zatca_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvi;

namespace {

using ztest::documentNo;

class ZatcaGroupSigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
        db = std::make_unique<SqliteDatabase>(dir.filePath(QStringLiteral("k.db")));
        db->execute("CREATE TABLE sales (id TEXT, invoiceNo TEXT, type TEXT, cash REAL, ePayment REAL, zatcaHash TEXT,"
                    " createdAt TEXT)");
        store = std::make_unique<ZatcaEInvoiceStore>(*db);
        signers = std::make_shared<ZatcaSigners>();
    }
    void storeSale(const Sell& s) {
        db->execute("INSERT INTO sales (id, invoiceNo, type, cash, createdAt) VALUES (?, ?, ?, ?, '2024-03-05T10:11:12')",
                    Json::array({s.id->toStdString(), s.invoiceNo.toStdString(), s.type.toStdString(), s.total}));
    }
    std::shared_ptr<ZatcaGroupSigning> group(std::vector<ZatcaDocumentToSign> backlog = {}) {
        return std::make_shared<ZatcaGroupSigning>(device, signers, std::move(backlog), [this] { ++givenBack; });
    }
    // The group's sales stored and added one by one in one transaction, committed or not.
    bool write(SaleGroupSigning& signing, const std::vector<Sell>& sales, bool commit) {
        SqliteTransaction txn(*db);
        const bool began = signing.begin(*db);
        for (const Sell& s : sales) {
            storeSale(s);
            if (began) signing.add(*db, s);
        }
        if (began) signing.allAdded();
        const bool stored = began && signing.store(*db);
        if (commit) txn.commit();
        signing.end();
        signing.finished(commit);
        return stored;
    }

    QTemporaryDir dir;
    std::unique_ptr<SqliteDatabase> db;
    std::unique_ptr<ZatcaEInvoiceStore> store;
    std::shared_ptr<ZatcaSigners> signers;
    const Device device = ztest::gatewayDevice();
    int givenBack = 0;
};

}  // namespace

TEST_F(ZatcaGroupSigningTest, TheBacklogThenEachSaleTakeTheNextLinksInTheGroupsTransaction) {
    const ZatcaEInvoice first = store->obtain(documentNo(1), device, std::nullopt, QString());
    // Stored before, never signed.
    storeSale(documentNo(2));
    std::vector<ZatcaDocumentToSign> backlog{{documentNo(2), std::nullopt, QString(), {}}};
    Sell returned = documentNo(5, QStringLiteral("Return"));
    returned.invoiceId = QStringLiteral("sale-3");
    const auto signing = group(std::move(backlog));
    ASSERT_TRUE(write(*signing, {documentNo(3), documentNo(4), returned}, true));
    EXPECT_TRUE(signing->stored());
    EXPECT_TRUE(signing->failures().isEmpty());
    EXPECT_EQ(givenBack, 0);

    QString previous = first.invoiceHash;
    for (int n = 2; n <= 5; ++n) {
        const auto e = store->find(QStringLiteral("sale-%1").arg(n));
        ASSERT_TRUE(e) << n;
        EXPECT_EQ(e->counter, n);
        EXPECT_EQ(e->previousHash, previous) << n;
        const std::string xml = e->signedXml.toStdString();
        EXPECT_EQ(ztest::canonicalInvoiceHash(xml), e->invoiceHash.toStdString()) << n;
        EXPECT_TRUE(ztest::verifyWithCertificate(ztest::between(xml, "<ds:X509Certificate>", "</ds:X509Certificate>"),
                                                 e->invoiceHash.toStdString(),
                                                 ztest::between(xml, "<ds:SignatureValue>", "</ds:SignatureValue>")))
            << n;
        EXPECT_FALSE(e->qr.isEmpty());
        previous = e->invoiceHash;
    }
    // The return names the invoice stored a moment before it, in the same transaction.
    const std::string returnXml = store->find(QStringLiteral("sale-5"))->signedXml.toStdString();
    EXPECT_EQ(ztest::between(ztest::between(returnXml, "<cac:InvoiceDocumentReference>", "</cac:InvoiceDocumentReference>"),
                             "<cbc:ID>", "</cbc:ID>"),
              "000000003");
}

TEST_F(ZatcaGroupSigningTest, AGroupRolledBackLeavesNoLinkAndGivesItsBacklogBack) {
    storeSale(documentNo(1));
    const auto signing = group({{documentNo(1), std::nullopt, QString(), {}}});
    ASSERT_TRUE(write(*signing, {documentNo(2)}, false));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM zatca_einvoices").get<qint64>(), 0);
    EXPECT_EQ(givenBack, 1);
    // The chain is free again and starts where it was.
    ASSERT_TRUE(write(*group(), {documentNo(3)}, true));
    EXPECT_EQ(store->find(QStringLiteral("sale-3"))->counter, 1);
}

TEST_F(ZatcaGroupSigningTest, AChainHeldElsewhereIsNotWaitedFor) {
    storeSale(documentNo(1));
    std::unique_lock held = ZatcaEInvoiceStore::tryHoldChain();
    ASSERT_TRUE(held.owns_lock());
    const auto signing = group({{documentNo(1), std::nullopt, QString(), {}}});
    EXPECT_FALSE(write(*signing, {documentNo(2)}, true));
    EXPECT_FALSE(signing->stored());
    EXPECT_EQ(givenBack, 1);
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM zatca_einvoices").get<qint64>(), 0);
    held.unlock();
    // Let go, it is taken by the next group.
    ASSERT_TRUE(write(*group(), {documentNo(3)}, true));
    EXPECT_TRUE(store->find(QStringLiteral("sale-3")));
}
