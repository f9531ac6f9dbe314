#pragma once
// The authority's validator over documents of sales, returns and notes, signed as they are reported.
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "tests/zatca/zatca_test_support.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvi::ztest {

// Whether the validator and what it needs are at hand.
inline bool validatorAvailable() {
    return !dataDir().empty() && std::filesystem::exists(sharedDir() + "/tools/zatca-validate") &&
           QProcess::execute("sh", {"-c", "command -v java >/dev/null && test -f /usr/share/java/Saxon-HE.jar"}) == 0;
}

// Signed documents checked by the authority's validator: no error in any. Returns what the
// validator printed (empty when it is not at hand).
inline QString validatorFindingsOfXml(const std::vector<std::string>& signedDocuments) {
    if (!validatorAvailable()) return QString();
    QTemporaryDir dir;
    QStringList files;
    for (size_t i = 0; i < signedDocuments.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("document-%1.xml").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
            return QString();
        }
        f.write(QByteArray::fromStdString(signedDocuments[i]));
        files << path;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(sharedDir() + "/tools/zatca-validate"), files);
    EXPECT_TRUE(p.waitForFinished(600000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("FAIL"))) << out.toStdString();
    return out;
}

// Every document signed as it is reported and checked by the validator.
inline QString validatorFindings(const std::vector<Sell>& documents) {
    if (!validatorAvailable()) return QString();
    const Device device = linkedDevice();
    auto& m = ZatcaManager::instance();
    std::vector<std::string> signedDocuments;
    for (const Sell& doc : documents) {
        const auto invoice = ZatcaSaleDocument::reportInvoice(doc, device, doc.invoiceNo, QString(),
                                                              QStringLiteral("3cf5ee18-ee25-44ea-a444-2c37ba7f28be"), 5);
        m.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                          ZatcaSaleDocument::sellerVatNumber(device), testSupplier());
        const ZatcaQr qr = m.generateZatcaQrInit(invoice);
        signedDocuments.push_back(m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                                   ZatcaManager::getQrString(qr),
                                                   ZatcaManager::signingTime(DateTime::nowUtc())));
    }
    return validatorFindingsOfXml(signedDocuments);
}

}  // namespace korvi::ztest
