#pragma once
// The QR texts of printed documents: the signed nine-field form when the device holds e-invoice
// credentials, else the simple five-field form.
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/utils/date_time.h"

#include <QString>
#include <optional>

namespace korvi {

class TlvUtil {
public:
    // The signed QR of a simplified invoice built from the sale for printing; absent when the
    // device holds no credentials or any step fails (the failure goes to the console).
    static std::optional<QString> generateZatcaQr(const Device& device, const Sell& sale,
                                                  qint64 invoiceCounter = 1);
    // Seller, VAT number, local time, total and VAT (two decimals, as printed). Throws ZatcaError
    // when a value is longer than a QR field holds.
    static QString generate(const QString& sellerName, const DateTime& time, const QString& vatNumber,
                            double vatTotal, double total);
    // The simple QR of a purchase or purchase return printed by the shop: its own name and VAT
    // number, and the figures as the page prints them (a return's positive).
    static QString purchaseQr(const Device& shop, const Buy& purchase);
};

}  // namespace korvi
