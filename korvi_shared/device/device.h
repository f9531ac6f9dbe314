#pragma once
// The single row of the `device` table: the business settings of one installation. Made from the
// cloud's device document, read from its row and written back whole; never sent to the cloud.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

struct Device {
    std::optional<QString> id{};
    QString uuid{};
    QString companyName{};
    QString shopName{};
    // Document counters: the last number handed out, nine digits with leading zeros.
    QString currentSell{};
    QString currentBuy{};
    QString currentBond{};
    QString currentJournalEntry = QStringLiteral("000000000");
    std::optional<QString> shopNameEn{};
    std::optional<QString> regNo{};
    std::optional<QString> taxNo{};
    double taxPerc{};
    std::optional<QString> address{};
    std::optional<QString> addressEn{};
    std::optional<QString> note{};
    std::optional<QString> logo{};
    QStringList contacts{};  // stored comma-joined: a line may not hold a comma
    DateTime lastClosing{};
    DateTime createdAt{};
    qint64 closeEvery{};  // months in one financial period
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    std::optional<QString> zatcaUuid{};
    std::optional<QString> zatcaPrivateKey{};  // plain in memory, protected in the row
    std::optional<QString> zatcaCertificate{};
    std::optional<QString> zatcaSecurityToken{};
    std::optional<QString> zatcaSecret{};  // plain in memory, protected in the row
    std::optional<QString> zatcaPih{};
    std::optional<QString> zatcaTaxNo{};
    std::optional<QString> zatcaTradeName{};
    std::optional<QString> zatcaLinkedAt{};
    std::optional<QString> zatcaCrn{};
    std::optional<QString> zatcaCity{};
    std::optional<QString> zatcaDistrict{};
    std::optional<QString> zatcaStreet{};
    std::optional<QString> zatcaBuilding{};
    std::optional<QString> zatcaPostalCode{};
    std::optional<QString> zatcaAdditionalNo{};  // the national address's additional number

    std::optional<QString> gainOnDisposalAccountId{};
    std::optional<QString> lossOnDisposalAccountId{};
    double globalDiscountPerc = 0;
    bool costAccountingEnabled = false;
    bool socketSyncEnabled = false;
    double defaultLaborRate = 0;
    double defaultMachineRate = 0;
    bool posTerminalMode = false;
    std::optional<QString> primaryHost{};
    std::optional<QString> primaryDeviceId{};
    std::optional<QString> primaryDeviceName{};

    // The row, the three e-invoice secrets (key, secret, token) in protected form. Throws std::invalid_argument for a
    // contact line that the comma-joined column could not give back as one line.
    Json toMap() const;
    // Reads a row; protected secrets are turned back into their plain values, plain ones read as
    // they are.
    static Device fromMap(const Json& map);
    // Reads the cloud's device document.
    static Device fromServer(const Json& server);

    // Whether a contact line can be stored as one line of the comma-joined column.
    static bool isAcceptableContactLine(const QString& line);

    // Linked to the e-invoicing gateway: certificate and signing key both set (empty counts).
    bool isZatcaLinked() const { return zatcaCertificate.has_value() && zatcaPrivateKey.has_value(); }
};

}  // namespace korvi
