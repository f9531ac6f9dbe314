#pragma once
// The cart of one register tab: the sale being put together before it is paid. Lives in memory
// only. Its fee VAT uses the same rate as the sale it becomes (the device's, 15 without a device),
// so the total shown is the total stored.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_fee.h"
#include "korvi_shared/sales/sell_item.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvi {

// The invoice discount as the cart keeps it: what the cashier typed, without VAT, with VAT or as a
// percentage of the cart's total with VAT. It is spread over the lines as they are now after every
// change, so it never grows or shrinks with them.
struct InvoiceDiscount {
    enum class Kind { WithoutVat, WithVat, Percent };
    Kind kind = Kind::WithoutVat;
    double value = 0;
    bool operator==(const InvoiceDiscount&) const = default;
};

class SellTab {
public:
    static constexpr int kMaxNameLength = 50;
    static constexpr double kDefaultVatRate = 15;

    // Throws std::invalid_argument for an empty id or a name longer than 50 characters.
    SellTab(const QString& id, const QString& name, const std::vector<SellItem>& lines = {},
            double vatRate = kDefaultVatRate);

    const QString& id() const { return _id; }
    const QString& name() const { return _name; }
    const std::vector<SellItem>& sellItems() const { return _lines; }
    const std::vector<FeeDefinition>& appliedFees() const { return _fees; }
    const std::optional<Account>& customer() const { return _customer; }
    const QString& discountText() const { return _discountText; }
    const DateTime& createdAt() const { return _createdAt; }
    const DateTime& lastModified() const { return _lastModified; }
    double vatRate() const { return _vatRate; }

    // Set directly by the tabs state; they leave lastModified alone.
    bool isActive = false;
    bool isLocked = false;
    std::optional<QString> tableId;
    std::optional<QString> tableName;
    QString orderType = QStringLiteral("dineIn");
    std::optional<QString> openSaleId;

    // Line operations; refusals throw std::invalid_argument and leave the tab unchanged.
    void addItem(const SellItem& line);
    void bumpToFront(int index);
    void updateQuantity(int index, double qty);
    bool updateItem(int index, const SellItem& line);
    bool removeItem(int index);
    void replaceAllItems(const std::vector<SellItem>& lines);
    void clearItems();

    void setCustomer(const std::optional<Account>& customer);
    void replaceFees(const std::vector<FeeDefinition>& fees);
    // The invoice discount as the cashier types it.
    void setDiscountText(const QString& text);
    // Holds `discount` as the cart's invoice discount and spreads it over the lines, replacing their
    // own discounts; none (or 0) leaves the lines' discounts as they are from now on.
    void setInvoiceDiscount(const std::optional<InvoiceDiscount>& discount);
    const std::optional<InvoiceDiscount>& invoiceDiscount() const { return _invoiceDiscount; }
    void setVatRate(double ratePercent);
    void validateAndSetName(const QString& name);
    void updateLastModified();

    double discountAmount() const;
    bool hasDiscount() const;
    bool hasChanges() const;
    // The sale's cents as they would be stored now (lines and computed fees).
    SaleCents cents() const;
    double netPrice() const;
    double taxAmount() const;
    double postDiscountTax() const { return taxAmount(); }
    double feesNet() const;
    double feesTaxAt(double ratePercent) const;
    double feesTax() const { return feesTaxAt(_vatRate); }
    double totalPrice() const;
    qint64 totalQuantity() const;
    bool isValidForCheckout() const;
    QStringList validationErrors() const;
    std::vector<SellFee> computedFees(double ratePercent) const;
    std::vector<SellFee> computedFees() const { return computedFees(_vatRate); }

    Json toJson() const;
    QString toString() const;

    bool operator==(const SellTab& other) const { return _id == other._id; }

private:
    double feeBaseNet() const;
    double feeBaseGross() const;
    bool validIndex(int index) const { return index >= 0 && size_t(index) < _lines.size(); }
    void spreadInvoiceDiscount(bool linesChanged);

    QString _id;
    QString _name;
    std::vector<SellItem> _lines;
    std::optional<Account> _customer;
    QString _discountText = QStringLiteral("0.00");
    std::optional<InvoiceDiscount> _invoiceDiscount;
    DateTime _createdAt = DateTime::now();
    DateTime _lastModified = DateTime::now();
    std::vector<FeeDefinition> _fees;
    double _vatRate = kDefaultVatRate;
};

}  // namespace korvi
