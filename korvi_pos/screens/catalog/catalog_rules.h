#pragma once
// Small rules shared by the catalog screens: new barcodes, how prices and quantities read and
// show, the price pair with and without tax, and the look of a stock figure.
#include <QString>

namespace korvi::catalog {

// 13 digits: the first 1–9, eleven more 0–9, then the EAN-13 check digit.
QString generateBarcode();
// The EAN-13 check digit of twelve digits (weights 1, 3, 1, 3 … from the left).
int ean13CheckDigit(const QString& twelveDigits);
bool isValidEan13(const QString& code);

// A typed price: every character but digits and the point dropped, 0 when it does not read.
double readPrice(const QString& text);
// The text as a number as it stands, 0 when it does not read.
double readNumber(const QString& text, bool* ok = nullptr);
// The leading part a decimal field keeps: digits, then at most one point and two digits. Without
// `digitFirst` the digits before the point may be missing (a lone point is kept).
QString keepDecimalPrefix(const QString& text, bool digitFirst = true);
// The shortest text that reads back as the same number, with ".0" for whole numbers (15 → "15.0").
QString decimalText(double value);

// Prices with tax are the stored ones; the pair follows the item's tax percentage.
double toExTax(double price, double taxPerc);
double toIncTax(double price, double taxPerc);

// A stock figure: two decimals with a fraction, none without ("12", "2.50", "-3").
QString stockText(double qty);
// "green" above 0, "red" at 0 or below.
QString stockTone(double qty);

// The fourth column of the compact item columns: the add-ons show the price, the services the
// tax percentage. Text form "ItemLiteMetric.price" and "ItemLiteMetric.taxPercent".
enum class ItemLiteMetric { taxPercent, price };
QString itemLiteMetricText(ItemLiteMetric metric);
// The metric's name as ItemLiteColumns.qml takes it ("price" or "taxPercent").
QString itemLiteMetricName(ItemLiteMetric metric);

}  // namespace korvi::catalog
