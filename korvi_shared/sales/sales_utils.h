#pragma once
// The figures of the sales report: sums over a list of sales documents the report screen fetched.
// Reads no database; every fill starts from zero.
#include "korvi_shared/sales/sell.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

// The sign a document's stored amounts take in sales figures. Returns are stored negative and
// count as they are; credit notes are stored positive but lower what was sold; debit notes and
// sales raise it.
double salesSign(const Sell& document);
// Whether a document's lines are goods that changed hands (notes only correct prices).
bool movesGoods(const Sell& document);

struct SalesData {
    std::optional<QString> user;
    std::optional<QString> account;  // the customer the report is filtered by
    double tax = 0;
    double discount = 0;
    double net = 0;  // total − tax
    double total = 0;
    double quantity = 0;  // line quantities as stored, in the lines' own units
    std::vector<Sell> sales;
};

// The sums of sales documents added one at a time: a long report's documents are read in batches.
class SalesTally {
public:
    void add(const Sell& sale);
    // The sums so far, no documents kept.
    SalesData data() const;

private:
    // In cents, each document's figures as its receipt prints them.
    qint64 _tax = 0, _discount = 0, _total = 0;
    double _quantity = 0;
};

class SalesUtils {
public:
    void generateData(std::vector<Sell> sales, std::optional<QString> account = std::nullopt,
                      std::optional<QString> user = std::nullopt);
    const SalesData& data() const { return _data; }

private:
    SalesData _data;
};

}  // namespace korvi
