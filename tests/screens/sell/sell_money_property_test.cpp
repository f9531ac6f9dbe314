// A thousand random carts sold through the register as a cashier sells them: weighed quantities,
// 15 % and zero-rated goods, line discounts and discounts typed with VAT, the shop's four fees and
// every tender. Whatever the cart, one set of cents runs from the register's screen to the row,
// the receipt, the QR code, the e-invoice, the ledger and the reports.
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/sale_figures.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/sales/sales_utils.h"
#include "korvi_shared/sales/session_utils.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/screens/sell/sell_screen_fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace korvi::test {
namespace {

using money::fromCents;
using money::toCents;

std::map<int, QString> qrFields(const QString& qr) {
    const QByteArray bytes = QByteArray::fromBase64(qr.toLatin1());
    std::map<int, QString> out;
    for (qsizetype i = 0; i + 2 <= bytes.size();) {
        const int tag = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = static_cast<unsigned char>(bytes[i + 1]);
        out[tag] = QString::fromUtf8(bytes.mid(i + 2, length));
        i += 2 + length;
    }
    return out;
}

// The cents of the amount printed on the first line of `text` that holds `label`; -1 without one.
qint64 printedBeside(const QString& text, const QString& label) {
    static const QRegularExpression amount(QStringLiteral("-?[\\d,]+\\.\\d\\d"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(label)) continue;
        const auto m = amount.match(line);
        if (m.hasMatch()) return toCents(m.captured(0).remove(QLatin1Char(',')).toDouble());
    }
    return -1;
}

// The receipt's line table read back: the figure column of every item row and discount row.
qint64 printedLineColumn(const QString& text, int& itemRows) {
    // Total, unit price and quantity start the row (the item's name may wrap onto lines of its own).
    // Reading a row right to left, the text reader may put the closing bracket of a Latin name
    // beside it ("good7 (piece)") at the row's start.
    // A weighed row's unit price may carry more decimals: the ones that multiply to its total.
    static const QRegularExpression item(
        QStringLiteral("^\\s*\\)?([\\d,]+\\.\\d\\d)\\s+([\\d,]+\\.\\d{2,6})\\s+(\\d+(\\.\\d+)?)(\\s|$)"),
        QRegularExpression::MultilineOption);
    // A discount row starts with its negative amount, its label beside it or on lines of its own.
    static const QRegularExpression discount(QStringLiteral("^\\s*(-[\\d,]+\\.\\d\\d)(\\s|$)"), QRegularExpression::MultilineOption);
    qint64 sum = 0;
    itemRows = 0;
    for (auto it = item.globalMatch(text); it.hasNext(); ++itemRows) {
        const QRegularExpressionMatch row = it.next();
        const qint64 rowTotal = toCents(row.captured(1).remove(',').toDouble());
        // The printed unit price times the printed quantity is the printed total.
        EXPECT_EQ(toCents(row.captured(2).remove(',').toDouble() * row.captured(3).toDouble()), rowTotal)
            << row.captured(0).toStdString();
        sum += rowTotal;
    }
    for (auto it = discount.globalMatch(text); it.hasNext();) sum += toCents(it.next().captured(1).remove(',').toDouble());
    return sum;
}

bool inCents(double amount) { return std::fabs(amount * 100 - std::round(amount * 100)) < 1e-6; }

class SellMoneyProperty : public SellScreenFixture {
protected:
    FeeDefinition feeOf(const char* name, const char* mode, double value, bool taxable, bool discount, const char* accountNo) {
        const Account& account = byNo(accountNo);
        FeeDefinition f;
        f.id = QString::fromLatin1(name);
        f.name = QString::fromLatin1(name);
        f.calcMode = QString::fromLatin1(mode);
        (f.calcMode == QLatin1String("fixed") ? f.fixedAmount : f.percent) = value;
        f.taxable = taxable;
        f.isDiscount = discount;
        f.accountId = *account.id;
        f.accountNo = account.accountNo;
        f.accountName = account.name;
        return f;
    }
    Account creditCustomer() { return storedCustomer(QStringLiteral("cust-1"), QStringLiteral("Customer")); }
    void add(const Item& item) {
        nowMs += 5000;  // past the guard against a double scan
        awaitBlocking(state->addItemToActiveTab(item));
    }
};

TEST_F(SellMoneyProperty, OneSetOfCentsFromTheRegisterToTheReports) {
    start();
    std::mt19937 rng(20261219);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };

    // Shelf prices with VAT in whole cents; every third good is zero-rated, every second weighed.
    std::vector<Item> goods;
    for (int i = 0; i < 12; ++i) {
        const double shelf = fromCents(pick(50, 9999));
        goods.push_back(pricedItem(QStringLiteral("good%1").arg(i), shelf, i % 3 == 2 ? 0 : 15));
    }
    const std::vector<FeeDefinition> shopFees = {
        feeOf("Service", "percentOfNet", 10, true, false, "4101"),
        feeOf("Delivery", "fixed", 7.5, true, false, "4101"),
        feeOf("Promo", "fixed", 5, true, true, "423"),
        feeOf("Loyalty", "percentOfGross", 0.5, false, true, "423"),
    };
    const QStringList tenders = {QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"),
                                 QStringLiteral("Delayed")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    int sold = 0, read = 0, typedDiscounts = 0;
    qint64 receiptsTotal = 0, receiptsTax = 0, receiptsCash = 0, receiptsCard = 0;
    std::vector<Sell> stored;
    for (int cart = 0; cart < 1000; ++cart) {
        SCOPED_TRACE(cart);
        const int lineCount = pick(1, 5);
        for (int l = 0; l < lineCount; ++l) {
            const int g = pick(0, int(goods.size()) - 1);
            add(goods[size_t(g)]);
            const quint64 key = lines().front().key;
            if (g % 2 == 1) {  // weighed: three decimals
                presenter->quantity = pick(5, 4000) / 1000.0;
                awaitBlocking(state->changeItemQuantity(key));
            }
            if (chance(0.2)) {  // a line discount typed with VAT, per unit
                const SellItem& line = lines().front();
                presenter->discount = fromCents(pick(1, int(toCents((line.price + line.tax) * 0.3)) + 1));
                awaitBlocking(state->changeItemDiscount(key));
            }
        }
        std::vector<FeeDefinition> fees;
        for (const FeeDefinition& f : shopFees)
            if (chance(0.25)) fees.push_back(f);
        presenter->feesAnswer = fees;
        awaitBlocking(state->openFeesSheet());
        if (chance(0.3)) {
            // The invoice discount typed with VAT stands for the whole discount of the cart: its
            // goods come to their undiscounted total less exactly what was typed.
            std::vector<SellItem> undiscounted = lines();
            for (SellItem& l : undiscounted) l.discount = 0;
            const qint64 before = saleCents(undiscounted, {}).total;
            if (before > 10) {
                const qint64 typed = pick(1, int(before / 10));
                tabs.applyTaxIncludedDiscount(fromCents(typed));
                ++typedDiscounts;
                EXPECT_EQ(saleCents(lines(), {}).total, before - typed);
            }
        }

        // The register's figures: its lines and fees add up to the total it shows.
        const SaleCents shown = tab().cents();
        qint64 shownSum = 0;
        for (const LineCents& line : shown.lines) shownSum += line.total;
        for (const FeeCents& fee : shown.fees) shownSum += fee.total();
        ASSERT_EQ(shownSum, shown.total);
        EXPECT_GE(shown.tax, 0) << "a sale's VAT is never below zero";
        if (!tab().isValidForCheckout()) {
            state->resetActiveTab();
            continue;
        }

        const QString type = tenders[pick(0, 3)];
        std::optional<double> tendered;
        if (type == QLatin1String("Cash")) tendered = fromCents(shown.total + pick(0, 5000));
        if (type == QLatin1String("Dual")) tendered = fromCents(pick(0, int(shown.total) - 1));
        if (type == QLatin1String("Delayed")) state->updateCustomer(creditCustomer());
        presenter->tenderAnswer = TransactionResult{fromCents(shown.total), tendered, false};
        const size_t before = gateway->sent.size();
        awaitBlocking(state->processTransaction(type));
        ASSERT_EQ(gateway->sent.size(), before + 1) << alertTexts().join(" / ").toStdString();
        ASSERT_TRUE(lines().empty()) << "the cart is cleared once the sale is stored: " << alertTexts().join(" / ").toStdString();
        const Json row = *db().queryOne("SELECT id FROM sales ORDER BY rowid DESC LIMIT 1", Json::array());
        const auto sale = service->salesHelper->findSale(qstr(row["id"]));
        ASSERT_TRUE(sale);
        ++sold;

        // The row: two decimals, the register's total, exact sums of its lines and fees.
        for (double figure : {sale->total, sale->tax, sale->discount, sale->cash, sale->ePayment, sale->paid.value_or(0)})
            EXPECT_TRUE(inCents(figure)) << figure;
        EXPECT_EQ(toCents(sale->total), shown.total);
        const SaleCents cents = saleCents(sale->items, sale->fees);
        EXPECT_EQ(cents.total, toCents(sale->total));
        EXPECT_EQ(cents.tax, toCents(sale->tax));
        EXPECT_GE(cents.tax, 0);
        const qint64 total = toCents(sale->total), tax = toCents(sale->tax);
        const qint64 cash = toCents(sale->cash), card = toCents(sale->ePayment);
        if (type == QLatin1String("Delayed")) EXPECT_EQ(cash + card, 0);
        else EXPECT_EQ(cash + card, total);
        if (type == QLatin1String("Cash")) {
            EXPECT_EQ(toCents(*sale->paid), toCents(*tendered));
            EXPECT_GE(changeCents(*sale), 0);
        }
        if (type == QLatin1String("Dual")) EXPECT_EQ(cash, toCents(*tendered));

        // What the customer and the inspector read: the document's figures, and for a seeded share
        // of the receipts the printed text itself.
        const DocSale doc = DocSale::of(*sale);
        const SaleFigures figures = saleFigures(doc);
        qint64 printedLines = 0;
        for (const PrintedLine& l : figures.lines) printedLines += toCents(l.total);
        qint64 printedFees = 0;
        for (const DocSaleFee& f : doc.fees) printedFees += toCents(figures.feeAmount(f));
        EXPECT_EQ(printedLines, cents.goodsNet + cents.goodsTax);
        for (size_t i = 0; i < figures.lines.size(); ++i) EXPECT_EQ(toCents(figures.lines[i].total), cents.lines[i].total);
        EXPECT_EQ(toCents(figures.total), total);
        EXPECT_EQ(toCents(figures.tax), tax);
        const QString qr = TlvUtil::generate(QStringLiteral("Shop"), sale->createdAt, QStringLiteral("300000000000003"),
                                             sale->tax, sale->total);
        const auto tags = qrFields(qr);
        EXPECT_EQ(tags.size(), 5u);
        EXPECT_EQ(tags.at(4), money::toFixed(fromCents(total), 2));
        EXPECT_EQ(tags.at(5), money::toFixed(fromCents(tax), 2));
        if (cart % 40 == 0) {
            const QString path = dir.filePath(QStringLiteral("receipt%1.pdf").arg(cart));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Invoice80::buildSellPdf(riyalSvg(Qt::black), std::nullopt, sampleShop(), {}, docFont(), std::nullopt,
                                               false, qr, doc, std::nullopt));
            file.close();
            const QString text = pdfText(path);
            int itemRows = 0;
            EXPECT_EQ(printedLineColumn(text, itemRows), printedLines) << text.toStdString();
            EXPECT_EQ(itemRows, int(sale->items.size()));
            EXPECT_EQ(printedBeside(text, QStringLiteral("الإجمالي")), total) << text.toStdString();
            if (tax > 0) EXPECT_EQ(printedBeside(text, QStringLiteral("الضريبة")), tax) << text.toStdString();
            if (canReadQr()) EXPECT_EQ(readQr(path), qr);
            ++read;
        }

        // The e-invoice's payable amount and VAT.
        auto charges = ZatcaSaleDocument::documentCharges(*sale, false);
        const auto invoiceLines = ZatcaSaleDocument::documentLines(*sale, false, charges);
        const ZatcaDocTotals invoice = XmlUtil::computeDocTotals(SimplifiedInvoice(InvoiceHeader{}, invoiceLines, charges, QString()));
        EXPECT_EQ(toCents(invoice.taxInclusiveAmount), total);
        EXPECT_EQ(toCents(invoice.taxAmount), tax);
        // Only the rates the goods and fees are charged at: a discount fee splits by them.
        for (const auto& [key, group] : invoice.groups)
            EXPECT_TRUE(group.percent == 0 || group.percent == 15) << key << " at " << group.percent;

        // The journal entry's payment side.
        qint64 tillDebit = 0, cardDebit = 0, customerDebit = 0;
        for (const QString& l : entryOf(*sale)) {
            const QStringList parts = l.split(QLatin1Char(' '));
            if (parts[0] != QLatin1String("Dr")) continue;
            const qint64 amount = toCents(parts[2].toDouble());
            if (parts[1] == QLatin1String("12101")) tillDebit += amount;
            else if (parts[1] == QLatin1String("12102")) cardDebit += amount;
            else if (parts[3] == QLatin1String("Delayed")) customerDebit += amount;
        }
        EXPECT_EQ(tillDebit, cash);
        EXPECT_EQ(cardDebit, card);
        EXPECT_EQ(customerDebit, type == QLatin1String("Delayed") ? total : 0);

        receiptsTotal += total;
        receiptsTax += tax;
        receiptsCash += cash;
        receiptsCard += card;
        stored.push_back(*sale);
    }
    EXPECT_GT(sold, 900);
    EXPECT_GT(typedDiscounts, 200);
    EXPECT_GE(read, 20);

    // The shift report and the sales report over the day equal the receipts and the ledger.
    SessionUtils shift;
    shift.generateData(stored);
    EXPECT_EQ(toCents(shift.totalPrice), receiptsTotal);
    EXPECT_EQ(toCents(shift.tax), receiptsTax);
    EXPECT_EQ(toCents(shift.cash), receiptsCash);
    EXPECT_EQ(toCents(shift.ePayment), receiptsCard);
    SalesUtils report;
    report.generateData(stored);
    EXPECT_EQ(toCents(report.data().total), receiptsTotal);
    EXPECT_EQ(toCents(report.data().tax), receiptsTax);
    const QDate today = QDate::currentDate();
    const reports::DocumentTotals day = reports::salesTotals(db(), reports::periodOfDays(today.addDays(-1), today.addDays(1)));
    EXPECT_EQ(toCents(day.gross), receiptsTotal);
    EXPECT_EQ(toCents(day.tax), receiptsTax);
    EXPECT_EQ(toCents(storedBalance("12101")), receiptsCash);
    EXPECT_EQ(toCents(storedBalance("12102")), receiptsCard);
    EXPECT_EQ(toCents(storedBalance("216")), receiptsTax);
}

}  // namespace
}  // namespace korvi::test
