#include "korvi_shared/services/zatca/zatca_reporting_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/services/database_console.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace korvi {
namespace {

const QString kServerError = QStringLiteral("Server Error");

ZatcaReportResult failure(const QString& message) { return {kServerError, QString(), QString(), {message}, {}, true}; }

// A refusal naming the previous invoice hash or the counter: the gateway has not taken an earlier
// document of the chain yet, which is no fault of this one.
bool refusedForOrder(const QStringList& errors) {
    static const QRegularExpression chain(QStringLiteral("\\b(PIH|ICV|invalid-chain)\\b"));
    return std::any_of(errors.begin(), errors.end(), [](const QString& e) { return chain.match(e).hasMatch(); });
}

QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return (it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump()))
        .trimmed();
}

std::optional<Json> jsonObject(const QByteArray& body) {
    auto parsed = parseJsonInput(body.toStdString());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// The text of the first `<tag>` element after `from` (at its start when empty).
QString elementText(const QString& xml, const QString& tag, const QString& from = {}) {
    const qsizetype start = from.isEmpty() ? 0 : xml.indexOf(from);
    if (start < 0) return {};
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype a = xml.indexOf(open, start);
    if (a < 0) return {};
    const qsizetype b = xml.indexOf(QLatin1String("</") + tag + QLatin1Char('>'), a);
    return b < 0 ? QString() : xml.mid(a + open.size(), b - a - open.size()).trimmed();
}

bool sameInvoice(const QString& cleared, const ZatcaEInvoice& e) {
    static const QRegularExpression pih(QStringLiteral(
        "<cbc:ID>PIH</cbc:ID>\\s*<cac:Attachment>\\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>([^<]*)<"));
    const auto m = pih.match(cleared);
    return elementText(cleared, QStringLiteral("cbc:UUID")) == e.uuid &&
           elementText(cleared, QStringLiteral("cbc:UUID"), QStringLiteral("<cbc:ID>ICV</cbc:ID>")) ==
               QString::number(e.counter) &&
           m.hasMatch() && m.captured(1).trimmed() == e.previousHash;
}

}  // namespace

const QString ZatcaReportingService::kDefaultGatewayHost = QStringLiteral("https://gw-fatoora.zatca.gov.sa");

ZatcaReportingService::ZatcaReportingService(ZatcaEInvoiceStore& store, QString host, std::chrono::milliseconds timeout)
    : _store(store), _baseUrl(std::move(host) + QStringLiteral("/e-invoicing/core/invoices")), _timeout(timeout) {}

QStringList ZatcaReportingService::extractMessages(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        const QString message = textOf(entry, "message");
        QString code = textOf(entry, "code");
        if (code.isEmpty()) code = textOf(entry, "category");
        QString item = message;
        if (!code.isEmpty() && !message.contains(code))
            item = message.isEmpty() ? QStringLiteral("[%1]").arg(code) : QStringLiteral("[%1] %2").arg(code, message);
        if (!item.isEmpty()) out << item;
    }
    return out;
}

QString ZatcaReportingService::qrOfInvoice(const QString& xml) {
    static const QRegularExpression qr(QStringLiteral(
        "<cbc:ID>QR</cbc:ID>\\s*<cac:Attachment>\\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>([^<]*)<"));
    const auto m = qr.match(xml);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QCoro::Task<ZatcaReportResult> ZatcaReportingService::reportSale(Sell sale, Device device,
                                                                 std::optional<QString> referencedInvoiceNo,
                                                                 std::optional<QString> customerAddress) {
    if (!device.isZatcaLinked()) co_return failure(QStringLiteral("Device is not linked to ZATCA"));

    ZatcaEInvoice e;
    try {
        e = _store.obtain(sale, device, referencedInvoiceNo, customerAddress.value_or(QString()));
    } catch (const std::exception& ex) {
        const QString what = QString::fromUtf8(ex.what());
        databaseConsole(QStringLiteral("[ZATCA] Reporting error: ") + what);
        co_return failure(what);
    }

    QNetworkRequest request(QUrl(_baseUrl + (e.standard ? QStringLiteral("/clearance/single")
                                                        : QStringLiteral("/reporting/single"))));
    const QByteArray credentials =
        (device.zatcaSecurityToken.value_or(QString()) + QLatin1Char(':') + device.zatcaSecret.value_or(QString()))
            .toUtf8()
            .toBase64();
    request.setRawHeader("Authorization", "Basic " + credentials);
    request.setRawHeader("Accept-Language", "ar");
    request.setRawHeader("Accept-Version", "V2");
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (e.standard) request.setRawHeader("Clearance-Status", "0");
    request.setTransferTimeout(int(_timeout.count()));
    const Json body{{"invoiceHash", e.invoiceHash.toStdString()},
                    {"uuid", e.uuid.toStdString()},
                    {"invoice", e.recordXml().toUtf8().toBase64().toStdString()}};

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    const QByteArray answer = reply->readAll();
    const std::optional<Json> parsed = jsonObject(answer);
    const Json* results = nullptr;
    if (parsed && parsed->contains("validationResults") && parsed->at("validationResults").is_object())
        results = &parsed->at("validationResults");

    if (reply->error() == QNetworkReply::NoError) {
        ZatcaReportResult r{QStringLiteral("PASS"), e.invoiceHash, e.uuid, {}, {}};
        if (results) {
            const QString status = textOf(*results, "status");
            if (!status.isEmpty()) r.status = status;
            r.errors = extractMessages(results->value("errorMessages", Json()));
            r.warnings = extractMessages(results->value("warningMessages", Json()));
        }
        // The gateway's cleared copy becomes the document of record, once it is seen to be this
        // invoice (its UUID, counter and previous hash) and to carry a QR.
        if (e.standard && !e.cleared() && parsed && parsed->contains("clearedInvoice") &&
            parsed->at("clearedInvoice").is_string()) {
            const QByteArray base64 = QByteArray::fromStdString(parsed->at("clearedInvoice").get<std::string>());
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            const QString cleared = decoded ? QString::fromUtf8(*decoded) : QString();
            const QString qr = qrOfInvoice(cleared);
            if (!qr.isEmpty() && sameInvoice(cleared, e)) {
                _store.keepCleared(e.saleId, cleared, qr);
            } else {
                databaseConsole(QStringLiteral("[ZATCA] the cleared copy of %1 is not this invoice; the sent one is kept")
                                    .arg(e.uuid));
            }
        }
        co_return r;
    }

    // Only the gateway's own words go to the console: the request carries the credentials.
    databaseConsole(QStringLiteral("[ZATCA] %1 %2").arg(reply->errorString(), QString::fromUtf8(answer.left(2000))));
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (results) {
        const QString status = textOf(*results, "status");
        ZatcaReportResult r{status.isEmpty() ? QStringLiteral("ERROR") : status, QString(), QString(),
                            extractMessages(results->value("errorMessages", Json())),
                            extractMessages(results->value("warningMessages", Json()))};
        // Only a 400 judges the document itself; a busy or failing gateway judges nothing.
        if (code >= 500 || code == 429) {
            r.status = kServerError;
            r.retry = true;
        } else {
            r.retry = refusedForOrder(r.errors);
        }
        co_return r;
    }
    const QString message = reply->errorString();
    co_return failure(message.isEmpty() ? QStringLiteral("Network error") : message);
}

}  // namespace korvi
