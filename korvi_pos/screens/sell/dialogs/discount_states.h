#pragma once
// The values behind the line and invoice discount dialogs. Amounts here include VAT unless said.
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/sales/sell_item.h"

#include <QString>

#include <optional>

namespace korvi {

class ItemDiscountState {
public:
    ItemDiscountState(const SellItem& line, const std::optional<ItemUnit>& unit);

    double originalPrice() const { return _originalPrice; }
    double maxDiscount() const { return _maxDiscount; }
    // Nothing may be taken off this line: the view shows the no-discount message.
    bool noDiscountAllowed() const { return _maxDiscount <= 0; }
    double currentDiscount() const { return _current; }
    bool percentageMode() const { return _percentageMode; }
    const QString& amountText() const { return _amountText; }
    const QString& percentText() const { return _percentText; }
    // The `S` key of the error under the field; empty without one.
    const QString& errorKey() const { return _errorKey; }

    void setPercentageMode(bool on) { _percentageMode = on; }
    void typeAmount(const QString& typed);
    void typePercent(const QString& typed);
    void applyPercentage(double percent);
    void applyMaxDiscount();
    // The discount per unit including VAT, or nothing while an error stands.
    std::optional<double> apply() const;

private:
    void updateTextFields();
    void validate();
    void onAmountChanged();
    void onPercentChanged();

    double _originalPrice = 0;
    double _maxDiscount = 0;
    double _current = 0;
    bool _percentageMode = false;
    QString _amountText;
    QString _percentText;
    QString _errorKey;
};

// The invoice discount dialog's starting texts: empty for nothing, else two decimals.
struct InvoiceDiscountStart {
    QString excluded;
    QString included;
    static InvoiceDiscountStart of(double discountExcluded, double ratePercent);
};

}  // namespace korvi
