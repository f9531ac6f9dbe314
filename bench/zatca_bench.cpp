// Building, hashing and signing one e-invoice with its QR code, as every sale does.
#include "korvi_shared/services/zatca/xml_util.h"
#include "korvi_shared/services/zatca/zatca_crypto.h"
#include "korvi_shared/services/zatca/zatca_manager.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvi;

namespace {

struct Credentials {
    QString certificate;
    QString privateKey;
};

// A self-signed secp256k1 certificate, like the gateway's device certificates.
Credentials makeCredentials() {
    EVP_PKEY* key = EVP_EC_gen("secp256k1");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    unsigned char* der = nullptr;
    const int len = i2d_X509(cert, &der);
    Credentials c;
    c.certificate = QString::fromStdString(zatca::base64Encode(std::string(reinterpret_cast<char*>(der), size_t(len))));
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    c.privateKey = QString::fromLatin1(data, n);
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return c;
}

std::shared_ptr<const BaseInvoice> invoiceOf(int lineCount) {
    std::vector<InvoiceLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        InvoiceLine l;
        l.id = QString::number(i + 1);
        l.quantity = QStringLiteral("2.00");
        l.unitPrice = 12.5 + i;
        l.discount = i % 3 == 0 ? 1.25 : 0;
        l.lineExtensionAmount = (l.unitPrice - l.discount) * 2;
        l.itemName = QStringLiteral("صنف رقم %1 & more").arg(i);
        l.taxPercent = i % 5 == 0 ? 0 : 15;
        lines.push_back(l);
    }
    InvoiceHeader h;
    h.invoiceNumber = QStringLiteral("000000001");
    h.uuid = QStringLiteral("3cf5ee18-ee25-11ea-a444-2c37ba7f28be");
    h.issueDate = QStringLiteral("2024-03-05");
    h.issueTime = QStringLiteral("14:07:09");
    h.previousInvoiceHash = QStringLiteral("NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0NjcyOWQ3M2EyN2ZiNTdlOQ==");
    h.taxAmount = 50;
    h.totalAmount = 500;
    return std::make_shared<SimplifiedInvoice>(h, lines, std::vector<InvoiceAllowanceCharge>{
                                                             {true, QStringLiteral("Service"), 10, 15}},
                                               h.issueDate);
}

void BM_SignedInvoiceWithQr(benchmark::State& state) {
    const Credentials c = makeCredentials();
    Supplier seller;
    seller.companyID = QStringLiteral("399999999900003");
    seller.registrationName = QStringLiteral("متجر كورفي");
    const auto invoice = invoiceOf(int(state.range(0)));
    auto& m = ZatcaManager::instance();
    for (auto _ : state) {
        m.initializeZacta(c.certificate, c.privateKey, seller.registrationName, seller.companyID, seller);
        const ZatcaQr qr = m.generateZatcaQrInit(invoice);
        const std::string qrText = ZatcaManager::getQrString(qr);
        benchmark::DoNotOptimize(m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString, qrText,
                                                  "2024-03-05T11:07:09Z"));
    }
}
BENCHMARK(BM_SignedInvoiceWithQr)->Arg(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor of the above: one SHA-256 of the same signed XML and one secp256k1 signature of its
// digest with the same key, with nothing built, parsed or copied.
void BM_SigningFloor(benchmark::State& state) {
    const Credentials c = makeCredentials();
    Supplier seller;
    seller.companyID = QStringLiteral("399999999900003");
    seller.registrationName = QStringLiteral("متجر كورفي");
    auto& m = ZatcaManager::instance();
    m.initializeZacta(c.certificate, c.privateKey, seller.registrationName, seller.companyID, seller);
    const ZatcaQr qr = m.generateZatcaQrInit(invoiceOf(int(state.range(0))));
    const std::string xml = m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                             ZatcaManager::getQrString(qr), "2024-03-05T11:07:09Z");
    const QByteArray pem = c.privateKey.toLatin1();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    unsigned char signature[128];
    for (auto _ : state) {
        EVP_Digest(xml.data(), xml.size(), digest, &digestLength, EVP_sha256(), nullptr);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_sign_init(ctx);
        size_t signatureLength = sizeof signature;
        EVP_PKEY_sign(ctx, signature, &signatureLength, digest, digestLength);
        EVP_PKEY_CTX_free(ctx);
        benchmark::DoNotOptimize(signature);
    }
    state.counters["xml_bytes"] = double(xml.size());
    EVP_PKEY_free(key);
}
BENCHMARK(BM_SigningFloor)->Arg(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The console output, followed by the signed invoice's median time as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                _medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto work = _medians.find("BM_SignedInvoiceWithQr");
        const auto floor = _medians.find("BM_SigningFloor");
        if (work == _medians.end() || floor == _medians.end() || floor->second <= 0) return;
        char line[128];
        std::snprintf(line, sizeof line,
                      "signed invoice with QR / signing floor (median CPU): %.2f (goal: at most 3)\n",
                      work->second / floor->second);
        GetOutputStream() << line;
    }

private:
    std::map<std::string, double> _medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
