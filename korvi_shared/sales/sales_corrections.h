#pragma once
// The entry points the sales document screens use for returns and credit and debit notes.
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;

// The credit asked for is more than the sale it corrects.
class CreditExceedsSaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EnhancedSalesExtension {
public:
    explicit EnhancedSalesExtension(DatabaseService& service) : _service(service) {}

    QCoro::Task<std::optional<Sell>> processReturn(bool fullReturn, QString originalSaleId, QString note,
                                                   std::vector<SellItem> lines, QString userId, QString userName);
    // Throws CreditExceedsSaleError ("Credit amount cannot exceed original sale total") when the
    // lines come to more than the original sale's total; nothing is stored then.
    QCoro::Task<std::optional<Sell>> createCreditNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                      QString userId, QString userName);
    QCoro::Task<std::optional<Sell>> createDebitNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                     QString userId, QString userName);
    // Σ qty × price + tax − discount (tax and discount once per line, as the credit dialog shows them).
    static double calculateTotalWithTax(const std::vector<SellItem>& lines);

private:
    DatabaseService& _service;
};

}  // namespace korvi
