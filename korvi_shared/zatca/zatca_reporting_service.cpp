/*
 * Posts one stored e-invoice to the gateway and reduces the answer to a status, message lists and
 * a retry flag, from which the dispatcher derives the document's stored status. reportSale obtains
 * the signed document from the store, picks the clearance or reporting path by its standard flag
 * and awaits the reply. A successful answer for a standard document may bring a cleared copy,
 * which is stored only after clearedCopyFault has compared it with what was sent. The helpers turn
 * unreadable JSON, XML text or QR bytes into empty or missing values, so that the comparisons fail
 * on them.
 */
#include "korvi_shared/zatca/zatca_reporting_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/zatca_crypto.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace korvi {
namespace {

// The retry sweep's query and the dispatcher match this exact text as "no verdict yet". Changed
// here alone, failed documents would drop out of the pending queue.
const QString kServerError = QStringLiteral("Server Error");

// For outcomes in which the gateway judged nothing: hash and UUID stay empty, the message is the
// only error, and the last field asks for a retry.
ZatcaReportResult failure(const QString& message) { return {kServerError, QString(), QString(), {message}, {}, true}; }

// A missing or null field gives an empty text. A value that is not a string is dumped as JSON, so
// a numeric code 400 reads as "400" instead of throwing.
QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return (it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump()))
        .trimmed();
}

// A refusal for the chain's order: the gateway has not taken an earlier document of the chain yet,
// which is no fault of this one. Told by the code or category of an error entry, never by the
// words of a message: a rule whose text names the previous hash judges the document itself.
bool refusedForOrder(const Json& errorMessages) {
    if (!errorMessages.is_array()) return false;
    return std::any_of(errorMessages.begin(), errorMessages.end(), [](const Json& entry) {
        return entry.is_object() && (textOf(entry, "code") == QLatin1String("invalid-chain") ||
                                     textOf(entry, "category") == QLatin1String("INVOICE_CHAIN_ERRORS"));
    });
}

// An array or a bare value counts as no answer too, so callers may look up keys without checking
// the type again.
std::optional<Json> jsonObject(const QByteArray& body) {
    auto parsed = parseJsonInput(body.toStdString());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// The text of the first `<tag>` element after `from` (at its start when empty).
QString elementText(const QString& xml, const QString& tag, const QString& from = {}) {
    // A marker in `from` that is not found gives an empty result, not a search from the start,
    // which could return another element's text. The opening tag must match exactly: one with
    // attributes is not found.
    const qsizetype start = from.isEmpty() ? 0 : xml.indexOf(from);
    if (start < 0) return {};
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype a = xml.indexOf(open, start);
    if (a < 0) return {};
    const qsizetype b = xml.indexOf(QLatin1String("</") + tag + QLatin1Char('>'), a);
    return b < 0 ? QString() : xml.mid(a + open.size(), b - a - open.size()).trimmed();
}

// The document's own UUID is the first cbc:UUID in the text. The counter sits in an element of the
// same name, so it is searched for only after the ICV marker.
bool sameInvoice(const QString& cleared, const ZatcaEInvoice& e) {
    static const QRegularExpression pih(QStringLiteral(
        "<cbc:ID>PIH</cbc:ID>\\s*<cac:Attachment>\\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>([^<]*)<"));
    const auto m = pih.match(cleared);
    return elementText(cleared, QStringLiteral("cbc:UUID")) == e.uuid &&
           elementText(cleared, QStringLiteral("cbc:UUID"), QStringLiteral("<cbc:ID>ICV</cbc:ID>")) ==
               QString::number(e.counter) &&
           m.hasMatch() && m.captured(1).trimmed() == e.previousHash;
}

// The fields of a base64 TLV QR text by tag; nothing when it is not base64 or its framing is broken.
std::optional<std::map<int, std::string>> qrFields(const QString& qr) {
    std::string bytes;
    try {
        bytes = zatca::base64Decode(qr.toStdString(), "QR");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::map<int, std::string> out;
    // Each field is one tag byte, one length byte and the value: 01 03 41 42 43 stores "ABC" under
    // tag 1 and moves i from 0 to 5. A repeated tag keeps its last value, and no bytes at all give
    // an empty map.
    for (size_t i = 0; i < bytes.size();) {
        if (i + 2 > bytes.size()) return std::nullopt;
        // Without the unsigned cast, a length above 127 could turn negative and become a huge
        // size.
        const size_t len = static_cast<unsigned char>(bytes[i + 1]);
        if (i + 2 + len > bytes.size()) return std::nullopt;
        out[static_cast<unsigned char>(bytes[i])] = bytes.substr(i + 2, len);
        i += 2 + len;
    }
    return out;
}

// Compares numbers, not text, so "115.0" equals "115.00" while "115.01" does not. Text that is not
// a number, including the empty text of a missing tag, equals nothing.
bool sameAmount(const std::string& a, const std::string& b) {
    bool okA = false;
    bool okB = false;
    const double x = QString::fromStdString(a).toDouble(&okA);
    const double y = QString::fromStdString(b).toDouble(&okB);
    return okA && okB && std::fabs(x - y) < 0.005;
}

}  // namespace

QString ZatcaReportingService::clearedCopyFault(const QString& cleared, const ZatcaEInvoice& e) {
    try {
        parseXml(cleared.toStdString());
    } catch (const std::exception&) {
        return QStringLiteral("تعذرت قراءة النسخة المعتمدة من البوابة / The gateway's cleared copy cannot be read");
    }
    if (!sameInvoice(cleared, e))
        return QStringLiteral("النسخة المعتمدة من البوابة ليست لهذه الفاتورة / The gateway's cleared copy is not this "
                              "invoice (its UUID, counter or previous hash differs)");
    const QString qrFault =
        QStringLiteral("رمز QR في النسخة المعتمدة لا يطابق الفاتورة / The QR of the gateway's cleared copy does not "
                       "match the invoice: %1");
    const auto got = qrFields(qrOfInvoice(cleared));
    if (!got) return qrFault.arg(QStringLiteral("it is not a tag-length-value text"));
    for (int tag = 1; tag <= 9; ++tag)
        if (got->count(tag) == 0 || got->at(tag).empty()) return qrFault.arg(QStringLiteral("tag %1 is missing").arg(tag));
    // The seller, the time and the totals are the invoice's own, as the sent copy's QR carries them.
    const auto sent = qrFields(qrOfInvoice(e.signedXml)).value_or(std::map<int, std::string>{});
    const auto sentTag = [&sent](int tag) { return sent.count(tag) ? sent.at(tag) : std::string(); };
    if (got->at(1) != sentTag(1)) return qrFault.arg(QStringLiteral("the seller's name differs"));
    if (got->at(2) != sentTag(2)) return qrFault.arg(QStringLiteral("the seller's VAT number differs"));
    if (got->at(3) != sentTag(3)) return qrFault.arg(QStringLiteral("the time of issue differs"));
    if (!sameAmount(got->at(4), sentTag(4))) return qrFault.arg(QStringLiteral("the total differs"));
    if (!sameAmount(got->at(5), sentTag(5))) return qrFault.arg(QStringLiteral("the VAT total differs"));
    // The hash is checked against the stored invoice hash, not the sent QR. Tags 7 to 9 were only
    // checked for being present and not empty.
    if (got->at(6) != e.invoiceHash.toStdString()) return qrFault.arg(QStringLiteral("the invoice hash differs"));
    return {};
}

const QString ZatcaReportingService::kDefaultGatewayHost = QStringLiteral("https://gw-fatoora.zatca.gov.sa");

// The path is appended as it is, so the host must come without a trailing slash.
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
        // The code is added only if the message lacks it: code "X1" with "Bad total" gives "[X1]
        // Bad total", while "X1: bad total" stays unchanged. Passing both texts to one arg call
        // keeps a "%2" inside the code from being replaced.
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

// The parameters are taken by value because the coroutine still uses its frame after suspending,
// when a caller's temporaries may be gone.
QCoro::Task<ZatcaReportResult> ZatcaReportingService::reportSale(Sell sale, Device device,
                                                                 std::optional<QString> referencedInvoiceNo,
                                                                 std::optional<QString> customerAddress) {
    if (!device.isZatcaLinked()) co_return failure(QStringLiteral("Device is not linked to ZATCA"));

    ZatcaEInvoice e;
    try {
        // If no e-invoice can be obtained, nothing is sent, and the result counts as a server
        // error, which leaves the document pending.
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
    // A stalled transfer is aborted and still emits finished, so the await below cannot hang on a
    // silent gateway.
    request.setTransferTimeout(int(_timeout.count()));
    const Json body{{"invoiceHash", e.invoiceHash.toStdString()},
                    {"uuid", e.uuid.toStdString()},
                    {"invoice", e.recordXml().toUtf8().toBase64().toStdString()}};

    QNetworkAccessManager network;
    // Declared after the manager so that it is destroyed first. The manager owns its replies as
    // children and would otherwise delete this one before the unique_ptr does.
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    const QByteArray answer = reply->readAll();
    const std::optional<Json> parsed = jsonObject(answer);
    // Points into `parsed`, which must stay alive and unchanged while this is used. Null means
    // that the answer held no validation results.
    const Json* results = nullptr;
    if (parsed && parsed->contains("validationResults") && parsed->at("validationResults").is_object())
        results = &parsed->at("validationResults");

    if (reply->error() == QNetworkReply::NoError) {
        // PASS stands when a successful answer names no status of its own.
        ZatcaReportResult r{QStringLiteral("PASS"), e.invoiceHash, e.uuid, {}, {}};
        if (results) {
            const QString status = textOf(*results, "status");
            if (!status.isEmpty()) r.status = status;
            r.errors = extractMessages(results->value("errorMessages", Json()));
            r.warnings = extractMessages(results->value("warningMessages", Json()));
        }
        // The gateway's cleared copy becomes the document of record once it is read and seen to be
        // this invoice with a QR of its own figures; otherwise the sent copy and its QR stay, and the
        // document is marked for attention with the reason.
        // An answer of the gateway's own (its validation results) without a copy is marked as well.
        if (e.standard && !e.cleared() && parsed && (results || parsed->contains("clearedInvoice"))) {
            const Json value = parsed->value("clearedInvoice", Json());
            const QByteArray base64 = value.is_string() ? QByteArray::fromStdString(value.get<std::string>()) : QByteArray();
            // Strict decoding rejects the whole text at a stray character, where the default would
            // skip it and yield altered XML. A failed decoding leaves an empty text for
            // clearedCopyFault to judge.
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            const QString cleared = decoded ? QString::fromUtf8(*decoded) : QString();
            const QString fault = value.is_null()
                ? QStringLiteral("لم ترسل البوابة نسخة معتمدة / The gateway's answer carries no cleared copy")
                : clearedCopyFault(cleared, e);
            if (fault.isEmpty()) {
                _store.keepCleared(e.saleId, cleared, qrOfInvoice(cleared));
            } else {
                databaseConsole(QStringLiteral("[ZATCA] the cleared copy of %1 is not kept: %2").arg(e.uuid, fault));
                r.warnings << fault;
                // Only PASS is lowered. The sweep counts WARNING as got through, so a faulty copy
                // does not cause the document to be sent again.
                if (r.status == QLatin1String("PASS")) r.status = QStringLiteral("WARNING");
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
            // Replaces whatever status the answer gave, so that the document stays in the pending
            // queue.
            r.status = kServerError;
            r.retry = true;
        } else {
            // With "invalid-chain" among the errors, a status of ERROR comes back with retry set.
            // The dispatcher then stores no status, and the document waits its turn again. Other
            // refusals keep their status as final.
            r.retry = refusedForOrder(results->value("errorMessages", Json()));
        }
        co_return r;
    }
    // Without validation results, any HTTP error or broken connection ends here as retryable,
    // whatever its code.
    const QString message = reply->errorString();
    co_return failure(message.isEmpty() ? QStringLiteral("Network error") : message);
}

}  // namespace korvi
