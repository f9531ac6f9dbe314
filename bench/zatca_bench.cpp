// Building, hashing and signing one e-invoice with its QR code, as every sale does; and the local
// gateway's answer to a report of it, the authority's schema and rules checked.
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_manager.h"

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvi;

namespace {

// The two values have different forms: the certificate is the base64 of its DER bytes on its own,
// the private key is a whole PEM text with its header and footer lines.
struct Credentials {
    QString certificate;
    QString privateKey;
};

// A self-signed secp256k1 certificate, like the gateway's device certificates.
Credentials makeCredentials() {
    EVP_PKEY* key = EVP_EC_gen("secp256k1");
    X509* cert = X509_new();
    // X.509 versions count from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid for 86400 seconds, one day from now, which is ample because each benchmark function
    // makes its own certificate when it is called.
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bench"), -1, -1, 0);
    // Issuer and subject are the same name, and the key that is certified also signs, which makes
    // the certificate self-signed.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    // Signing comes after every other field is set, since the signature covers them all; a field
    // changed later would no longer match it.
    X509_sign(cert, key, EVP_sha256());
    // A null pointer tells i2d_X509 to allocate the buffer itself, and that buffer must go back
    // through OPENSSL_free.
    unsigned char* der = nullptr;
    const int len = i2d_X509(cert, &der);
    Credentials c;
    c.certificate = QString::fromStdString(zatca::base64Encode(std::string(reinterpret_cast<char*>(der), size_t(len))));
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    // The traditional form writes an EC key under its own "EC PRIVATE KEY" header instead of the
    // generic PKCS#8 one; the null cipher leaves it unencrypted.
    PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied into the QString before
    // BIO_free.
    const long n = BIO_get_mem_data(bio, &data);
    c.privateKey = QString::fromLatin1(data, n);
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return c;
}

// Builds the same invoice for the same line count, so that runs can be compared. Every third line
// has a discount and every fifth is taxed at zero, starting with the first, so both branches occur
// in the 20-line invoice.
std::shared_ptr<const BaseInvoice> invoiceOf(int lineCount) {
    std::vector<InvoiceLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        InvoiceLine l;
        l.id = QString::number(i + 1);
        l.quantity = QStringLiteral("2.00");
        l.unitPrice = 12.5 + i;
        l.discount = i % 3 == 0 ? 1.25 : 0;
        l.lineExtensionAmount = (l.unitPrice - l.discount) * 2;
        // The Arabic letters take more than one byte each in UTF-8 and the & has to be escaped in
        // XML, so the text exercises both.
        l.itemName = QStringLiteral("صنف رقم %1 & more").arg(i);
        l.taxPercent = i % 5 == 0 ? 0 : 15;
        lines.push_back(l);
    }
    InvoiceHeader h;
    h.invoiceNumber = QStringLiteral("000000001");
    // The report body in BM_LocalGatewayRuleCheck spells out this same uuid; change both together.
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
    // The invoice is put together once, outside the timing; the loop measures what the manager
    // makes of it.
    const auto invoice = invoiceOf(int(state.range(0)));
    auto& m = ZatcaManager::instance();
    for (auto _ : state) {
        // Setting up the manager is inside the loop, so whatever it does with the certificate and
        // key counts towards each invoice. The order is fixed by the data: the QR step yields the
        // signature, hash and XML, getQrString turns that result into text, and generateUBLXml
        // joins them all.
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
    // Here the whole invoice is made once, before the loop, only to get the XML whose bytes are
    // hashed below.
    m.initializeZacta(c.certificate, c.privateKey, seller.registrationName, seller.companyID, seller);
    const ZatcaQr qr = m.generateZatcaQrInit(invoiceOf(int(state.range(0))));
    const std::string xml = m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                             ZatcaManager::getQrString(qr), "2024-03-05T11:07:09Z");
    // BIO_new_mem_buf reads from this array without copying it, so the array has to outlive the
    // BIO.
    const QByteArray pem = c.privateKey.toLatin1();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // Roomy enough: a DER-encoded ECDSA signature on a 256-bit curve takes at most 72 bytes.
    unsigned char signature[128];
    for (auto _ : state) {
        EVP_Digest(xml.data(), xml.size(), digest, &digestLength, EVP_sha256(), nullptr);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_sign_init(ctx);
        // Set afresh on each pass, because EVP_PKEY_sign reads it as the room available and
        // overwrites it with the length used, which varies from one signature to the next.
        size_t signatureLength = sizeof signature;
        // The input is the finished digest, which is signed as it stands; the XML is therefore
        // hashed once per pass.
        EVP_PKEY_sign(ctx, signature, &signatureLength, digest, digestLength);
        EVP_PKEY_CTX_free(ctx);
        benchmark::DoNotOptimize(signature);
    }
    state.counters["xml_bytes"] = double(xml.size());
    EVP_PKEY_free(key);
}
BENCHMARK(BM_SigningFloor)->Arg(20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The local gateway (cloud_local/zatca_gateway.js) with the authority's rules, on a free port.
class LocalGateway {
public:
    // Starts the gateway as a child process and waits for the line that names its port. Every
    // failure on the way leaves _port at 0, which is what callers test.
    LocalGateway(const std::string& token, const std::string& secret) {
        const char* env = std::getenv("KORVI_SHARED_DIR");
        // An empty KORVI_SHARED_DIR counts as unset, and the folder beside the source tree is used
        // instead.
        const std::string rules = (env && *env ? std::string(env) : std::string(KORVI_SOURCE_DIR "/../shared")) +
                                  "/testdata/zatca";
        if (!std::filesystem::is_directory(rules)) return;
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            // The child's standard output becomes the pipe, so the first line it prints reaches
            // the parent.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("node", "node", KORVI_SOURCE_DIR "/cloud_local/zatca_gateway.js", "--rules", rules.c_str(),
                   token.c_str(), secret.c_str(), static_cast<char*>(nullptr));
            // Reached only if node could not be started. _exit skips the exit handlers and stdio
            // buffers copied from the parent, and the pipe closing with the child ends the
            // parent's read.
            _exit(127);
        }
        // The parent must drop its own writing end, or the read below would never see the end of
        // the pipe when the child dies without printing a line.
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        // The prefix is 10 characters long, so "listening 40123" gives port 40123. Any other line
        // leaves the port at 0.
        if (line.rfind("listening ", 0) == 0) _port = std::atoi(line.c_str() + 10);
    }
    ~LocalGateway() {
        // The test matters: _pid is -1 when nothing was started, and kill(-1, ...) would signal
        // every process the user may signal.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            // Waiting collects the ended child, so no zombie remains and the gateway is gone
            // before the benchmark returns.
            waitpid(_pid, nullptr, 0);
        }
    }
    int port() const { return _port; }

    // One POST on a new connection; the answer's status code (0 when there was none).
    int post(const std::string& path, const std::string& headers, const std::string& body) const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(_port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd);
            return 0;
        }
        const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers +
                                    "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\n\r\n" + body;
        // A socket may take only part of the data per write, so the loop carries on from the first
        // unsent byte.
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = write(fd, request.data() + sent, request.size() - sent);
            if (n <= 0) break;
            sent += size_t(n);
        }
        std::string answer;
        char buf[4096];
        // Reads until the other side closes, which the "Connection: close" header asks for; the
        // answer's own length is not looked at.
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) answer.append(buf, size_t(n));
        close(fd);
        // The status follows the 9 characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200; atoi
        // stops at the space.
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

private:
    pid_t _pid = -1;
    int _port = 0;
};

// A report of a signed 20-line invoice to the local gateway, from the request to its answer, the
// schema and both rule sets run on it by the gateway's warm rule checker.
void BM_LocalGatewayRuleCheck(benchmark::State& state) {
    const Credentials c = makeCredentials();
    // The certificate is already base64 text and is encoded a second time here. The gateway gets
    // this token at its start, and the Authorization header below has to carry the same one.
    const std::string token = zatca::base64Encode(c.certificate.toStdString());
    LocalGateway gateway(token, "bench-secret");
    if (!gateway.port()) {
        state.SkipWithError("the local gateway with the authority's rules did not start (node, test material?)");
        return;
    }
    Supplier seller;
    seller.companyID = QStringLiteral("399999999900003");
    seller.registrationName = QStringLiteral("متجر كورفي");
    auto& m = ZatcaManager::instance();
    m.initializeZacta(c.certificate, c.privateKey, seller.registrationName, seller.companyID, seller);
    const ZatcaQr qr = m.generateZatcaQrInit(invoiceOf(int(state.range(0))));
    const std::string xml = m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                             ZatcaManager::getQrString(qr), "2024-03-05T11:07:09Z");
    const std::string body = "{\"invoiceHash\":\"" + qr.invoiceHash + "\",\"uuid\":\"3cf5ee18-ee25-11ea-a444-2c37ba7f28be\"," +
                             "\"invoice\":\"" + zatca::base64Encode(xml) + "\"}";
    // Basic authorization is the base64 of "name:password"; the password part must equal the
    // secret given to LocalGateway above.
    const std::string headers = "Authorization: Basic " + zatca::base64Encode(token + ":bench-secret") +
                                "\r\nAccept-Language: ar\r\nAccept-Version: V2\r\n";
    const std::string path = "/e-invoicing/core/invoices/reporting/single";
    // Warm: the JVM has loaded the rules and compiled its hot paths. The same document again
    // is the same link of the chain, judged afresh each time.
    int status = 0;
    for (int i = 0; i < 30; ++i) status = gateway.post(path, headers, body);
    // Answers in the 400s are let through, so an invoice the gateway refuses is timed as well; the
    // answer_status counter shows which case was measured. No answer (0) or a server error ends
    // the benchmark.
    if (status < 200 || status >= 500) {
        state.SkipWithError(("the local gateway answered " + std::to_string(status)).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(gateway.post(path, headers, body));
    state.counters["answer_status"] = status;
}
// The work happens in the gateway's process, so this program's CPU time would miss it; real time
// is measured instead.
BENCHMARK(BM_LocalGatewayRuleCheck)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The console output, followed by the signed invoice's median time as a multiple of the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes are written only to a terminal; output sent to a file or pipe keeps the table
    // without them.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The function name leaves out the argument, so "BM_SigningFloor/20" is stored as
        // "BM_SigningFloor", the key Finalize() looks up. With a second Arg, the later median
        // would replace the earlier one.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                _medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
                _realMedians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto gateway = _realMedians.find("BM_LocalGatewayRuleCheck");
        if (gateway != _realMedians.end()) {
            char line[128];
            std::snprintf(line, sizeof line, "local gateway's answer with the rules checked (median): %.1f ms (goal: under 150)\n",
                          gateway->second);
            GetOutputStream() << line;
        }
        const auto work = _medians.find("BM_SignedInvoiceWithQr");
        const auto floor = _medians.find("BM_SigningFloor");
        // Both medians are needed, and a filter on the command line may have left one out; then no
        // ratio is printed. With 1.5 ms of work over a floor of 0.6 ms the line shows 2.50.
        if (work == _medians.end() || floor == _medians.end() || floor->second <= 0) return;
        char line[128];
        std::snprintf(line, sizeof line,
                      "signed invoice with QR / signing floor (median CPU): %.2f (goal: at most 3)\n",
                      work->second / floor->second);
        GetOutputStream() << line;
    }

private:
    // CPU medians serve the signing ratio, whose work runs in this process; the real-time ones
    // below serve the gateway's line.
    std::map<std::string, double> _medians;
    std::map<std::string, double> _realMedians;
};

}  // namespace

// Written out in place of the library's ready-made main so that RatioReporter can be passed in.
// Initialize removes the flags it knows from argv, and whatever is left over is reported as an
// error.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
