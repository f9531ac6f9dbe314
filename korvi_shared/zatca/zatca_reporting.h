#pragma once
// What the e-invoice dispatch needs of the gateway client: one report of one document and its
// outcome. Gateway rejections and network failures come back as an outcome, never as a throw.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvi {

struct ZatcaReportResult {
    QString status;  // "PASS", "WARNING", "ERROR" or "Server Error"
    QString invoiceHash;
    QString uuid;
    QStringList errors;
    QStringList warnings;
    // A refusal that is not the document's own (the chain's order, a network failure, a time-out,
    // a 5xx or a 429): the document is sent again later.
    bool retry = false;

    bool isSuccess() const { return status == QLatin1String("PASS") || status == QLatin1String("WARNING"); }
};

class ZatcaReportingClient {
public:
    virtual ~ZatcaReportingClient() = default;
    // `referencedInvoiceNo`: for a return or note, the number of the sale it refers to.
    virtual QCoro::Task<ZatcaReportResult> reportSale(Sell sale, Device device, std::optional<QString> referencedInvoiceNo,
                                                      std::optional<QString> customerAddress) = 0;
};

// Makes a client for each report.
using ZatcaReportingFactory = std::function<std::unique_ptr<ZatcaReportingClient>()>;

}  // namespace korvi
