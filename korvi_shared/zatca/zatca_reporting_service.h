#pragma once
// Reports (simplified) or clears (standard) one stored sales document at the tax gateway, sending
// the document's own e-invoice, and turns the gateway's answer into a ZatcaReportResult. Never throws.
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_reporting.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <chrono>

namespace korvi {

class ZatcaReportingService final : public ZatcaReportingClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{30000};

    // The gateway host when the setting holds none.
    static const QString kDefaultGatewayHost;

    // `store` keeps each document's e-invoice; `host` is the gateway's scheme and host.
    explicit ZatcaReportingService(ZatcaEInvoiceStore& store, QString host = kDefaultGatewayHost,
                                   std::chrono::milliseconds timeout = kTimeout);

    QCoro::Task<ZatcaReportResult> reportSale(Sell sale, Device device, std::optional<QString> referencedInvoiceNo,
                                              std::optional<QString> customerAddress) override;

    // "[code] message" for each entry of the answer's list, the category standing in for a
    // missing code; empty entries dropped.
    static QStringList extractMessages(const Json& list);
    // The QR inside an invoice's XML text, or empty.
    static QString qrOfInvoice(const QString& xml);
    // Why the gateway's cleared copy of `sent` cannot become its document of record (in Arabic and
    // English), or empty: it must be well-formed XML, carry the same UUID, counter and previous
    // hash, and a QR of the nine tags whose seller, time, totals and hash are the invoice's.
    static QString clearedCopyFault(const QString& cleared, const ZatcaEInvoice& sent);

private:
    ZatcaEInvoiceStore& _store;
    QString _baseUrl;
    std::chrono::milliseconds _timeout;
};

}  // namespace korvi
