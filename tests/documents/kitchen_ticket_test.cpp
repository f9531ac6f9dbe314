#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/documents/invoice80.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

TEST(DocumentsKitchenTicket, OrderTypeLabels) {
    const struct {
        const char* orderType;
        QString label;
    } cases[] = {{"dineIn", QStringLiteral("محلي")},     {"Takeaway", QStringLiteral("سفري")},
                 {"TAKEAWAY", QStringLiteral("سفري")},   {"parcel", QStringLiteral("سفري")},
                 {"delivery", QStringLiteral("توصيل")},  {"pickup", QStringLiteral("pickup")}};
    for (const auto& c : cases)
        EXPECT_EQ(Invoice80::kitchenOrderTypeLabel(QString::fromLatin1(c.orderType)), c.label) << c.orderType;
}

TEST(DocumentsKitchenTicket, TakeawayTicketPrintsLinesAddOnsAndGetsItsOwnFile) {
    TempAppSupport dir;
    DocSaleLine rice = line(QStringLiteral("رز"), 3, 10, 1.5, 0, QStringLiteral("kg"));
    rice.extras = {QStringLiteral("a1"), QStringLiteral("missing"), QStringLiteral("a2")};
    const DocSaleLine tea = line(QStringLiteral("شاي"), 2.5, 5, 0.75);
    const Invoice80::KitchenLines lines = {{QStringLiteral("c1"), {rice}}, {QStringLiteral("c2"), {tea}}};
    const AddOnNames names = {{QStringLiteral("a1"), QStringLiteral(" جبن ")}, {QStringLiteral("a2"), QStringLiteral("زيتون")}};

    const QString first = Invoice80::createKitchenOrder(QStringLiteral("خالد"), sampleShop(), names, docFont(), lines, 17,
                                                        QStringLiteral("Takeaway"));
    const QString second = Invoice80::createKitchenOrder(std::nullopt, sampleShop(), names, docFont(), lines, std::nullopt,
                                                         QStringLiteral("dineIn"));
    keepForViewing(first, QStringLiteral("kitchen.pdf"));
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(BsonId::isWellFormed(info.completeBaseName())) << info.fileName().toStdString();
        EXPECT_EQ(info.suffix(), QStringLiteral("pdf"));
    }
    EXPECT_EQ(pdfInfo(first).pages, 1);
    EXPECT_NEAR(pdfInfo(first).width, 227, 0.5);
    const QString text = pdfText(first);
    for (const QString& part : {QStringLiteral("سفري"), QStringLiteral("طلب المطبخ"), QStringLiteral("3.0"),
                                QStringLiteral("2.5"), QStringLiteral("kg"), QStringLiteral("جبن"),
                                QStringLiteral("زيتون"), QStringLiteral("الكمية"), QStringLiteral("17"), QStringLiteral("خالد")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("10.00")));  // no prices on a kitchen ticket
    const QString plain = pdfText(second);
    EXPECT_TRUE(plain.contains(QStringLiteral("محلي")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Order No")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Customer")));
}

TEST(DocumentsKitchenTicket, ADineInTicketNamesItsTable) {
    TempAppSupport dir;
    const Invoice80::KitchenLines lines = {{QStringLiteral("c1"), {line(QStringLiteral("كبسة"), 1, 42, 5.48)}}};
    const QString atTable = Invoice80::createKitchenOrder(std::nullopt, sampleShop(), {}, docFont(), lines, 4,
                                                          QStringLiteral("dineIn"), QStringLiteral("Terrace 7"));
    const QString text = pdfText(atTable);
    for (const QString& part : {QStringLiteral("Table"), QStringLiteral("الطاولة"), QStringLiteral("Terrace 7")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    const QString without = Invoice80::createKitchenOrder(std::nullopt, sampleShop(), {}, docFont(), lines, 5,
                                                          QStringLiteral("parcel"), std::nullopt);
    EXPECT_FALSE(pdfText(without).contains(QStringLiteral("Table")));
}

// A quantity prints whole on one line, however many digits its cell must hold.
TEST(DocumentsKitchenTicket, AWeighedQuantityIsNeverBrokenInsideItsDigits) {
    TempAppSupport dir;
    for (const double qty : {1.235, 12.5, 1234.125}) {
        const QString expected = QString::number(qty, 'f', 3).remove(QRegularExpression(QStringLiteral("0+$")));
        const Invoice80::KitchenLines lines = {{QStringLiteral("c1"), {line(QStringLiteral("لحم مفروم"), qty, 42, 0, 0, QStringLiteral("kg"))}}};
        const QString path = Invoice80::createKitchenOrder(std::nullopt, sampleShop(), {}, docFont(), lines, 9, QStringLiteral("parcel"));
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(?<![\\d.])%1(?![\\d])").arg(QRegularExpression::escape(expected)))))
            << expected.toStdString() << "\n" << text.toStdString();
    }
}
