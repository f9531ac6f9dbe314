/*
 * Passes returns, credit notes and debit notes on to the service's sales helper and hands back
 * whatever sale it yields. Only the credit note is checked here first, against the total of the
 * sale it corrects.
 */
#include "korvi_shared/sales/sales_corrections.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_helper.h"

namespace korvi {

double EnhancedSalesExtension::calculateTotalWithTax(const std::vector<SellItem>& lines) {
    double total = 0;
    // Tax and discount are not multiplied by qty: 2 at 10 with tax 3 and discount 1 adds 22. No
    // lines give 0.
    for (const SellItem& line : lines) total += line.qty * line.price + line.tax - line.discount;
    return total;
}

// Arguments are taken by value so the coroutine owns them while it is suspended.
QCoro::Task<std::optional<Sell>> EnhancedSalesExtension::processReturn(bool fullReturn, QString originalSaleId, QString note,
                                                                       std::vector<SellItem> lines, QString userId,
                                                                       QString userName) {
    co_return co_await _service.salesHelper->processReturn(fullReturn, std::move(originalSaleId), std::move(note),
                                                           std::move(lines), std::move(userId), std::move(userName));
}

QCoro::Task<std::optional<Sell>> EnhancedSalesExtension::createCreditNote(std::vector<SellItem> lines, QString originalSaleId,
                                                                          QString note, QString userId, QString userName) {
    // An original that is not found skips the limit, and the request still goes to the helper.
    if (const auto original = _service.salesHelper->findSale(originalSaleId)) {
        // Equality passes: against a total of 22, a credit of 22 goes on and 22.5 throws.
        if (calculateTotalWithTax(lines) > original->total) {
            throw CreditExceedsSaleError("Credit amount cannot exceed original sale total");
        }
    }
    // Moved only now, since the check above reads both the lines and the id.
    co_return co_await _service.salesHelper->createCreditNote(std::move(lines), std::move(originalSaleId), std::move(note),
                                                              std::move(userId), std::move(userName));
}

QCoro::Task<std::optional<Sell>> EnhancedSalesExtension::createDebitNote(std::vector<SellItem> lines, QString originalSaleId,
                                                                         QString note, QString userId, QString userName) {
    co_return co_await _service.salesHelper->createDebitNote(std::move(lines), std::move(originalSaleId), std::move(note),
                                                             std::move(userId), std::move(userName));
}

}  // namespace korvi
