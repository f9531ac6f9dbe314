#include "korvi_shared/device/device.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/utils/app_log.h"

#include <stdexcept>

namespace korvi {
namespace {

using platform::SecretProtector;

const char* const kZeroCounter = "000000000";

[[noreturn]] void fail(const char* key, const char* what) {
    throw RecordReadError(std::string("field '") + key + "': " + what);
}

// An integer, or a text holding a decimal integer; a real (3.0) or anything else fails.
qint64 strictInteger(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = qstr(v).trimmed().toLongLong(&ok);
        if (ok) return n;
        fail(key, "not an integer");
    }
    fail(key, v.is_null() ? "missing" : "not an integer");
}

double strictRealOrZero(const Json& m, const char* key) {
    return rd::field(m, key).is_null() ? 0.0 : rd::strictReal(m, key);
}

// A row switch: the integer 1, the text "1" or true; never fails.
bool rowSwitch(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<qint64>() == 1;
    if (v.is_string()) return v.get<std::string>() == "1";
    return false;
}

std::optional<QString> protectedSecret(const std::optional<QString>& plain) {
    if (!plain) return std::nullopt;
    return SecretProtector::protect(*plain);
}

// A secret that this user cannot turn back (protected on another machine or account, or damaged)
// reads as unset: the device then counts as not linked and the credentials come again from the
// cloud. The value never reaches the log.
std::optional<QString> plainSecret(const Json& m, const char* key) {
    const std::optional<QString> stored = rd::optionalText(m, key);
    if (!stored) return std::nullopt;
    std::optional<QString> plain = SecretProtector::unprotect(*stored);
    if (!plain) appLogError(QStringLiteral("Device.fromMap"), QStringLiteral("stored %1 cannot be unprotected").arg(QLatin1String(key)));
    return plain;
}

QStringList contactsFromCloud(const Json& m) {
    const Json& v = rd::field(m, "contacts");
    if (v.is_null()) return {};
    if (!v.is_array()) fail("contacts", "not a list");
    QStringList out;
    for (const Json& e : v) out << (e.is_string() ? qstr(e) : qstr(e.dump()));
    return out;
}

// Fields that the row and the cloud document hold at the same top-level keys.
void readShared(Device& d, const Json& m) {
    d.uuid = rd::optionalText(m, "uuid").value_or(QString());
    d.shopName = rd::requiredText(m, "shopName");
    d.currentSell = rd::requiredText(m, "currentSell");
    d.currentBuy = rd::requiredText(m, "currentBuy");
    d.currentBond = rd::requiredText(m, "currentBond");
    d.currentJournalEntry = rd::optionalText(m, "currentJournalEntry").value_or(QLatin1String(kZeroCounter));
    d.shopNameEn = rd::optionalText(m, "shopNameEn");
    d.regNo = rd::optionalText(m, "regNo");
    d.taxNo = rd::optionalText(m, "taxNo");
    d.taxPerc = rd::strictReal(m, "taxPerc");
    d.address = rd::optionalText(m, "address");
    d.addressEn = rd::optionalText(m, "addressEn");
    d.note = rd::optionalText(m, "note");
    d.logo = rd::optionalText(m, "logo");
    d.lastClosing = rd::requiredDate(m, "lastClosing");
    d.createdAt = rd::requiredDate(m, "createdAt");
    d.closeEvery = strictInteger(m, "closeEvery");
    d.lastModified = rd::strictDate(m, "lastModified");
    d.gainOnDisposalAccountId = rd::optionalText(m, "gainOnDisposalAccountId");
    d.lossOnDisposalAccountId = rd::optionalText(m, "lossOnDisposalAccountId");
    d.globalDiscountPerc = strictRealOrZero(m, "globalDiscountPerc");
    d.defaultLaborRate = rd::lenientReal(m, "defaultLaborRate");
    d.defaultMachineRate = rd::lenientReal(m, "defaultMachineRate");
    d.primaryHost = rd::optionalText(m, "primaryHost");
    d.primaryDeviceId = rd::optionalText(m, "primaryDeviceId");
    d.primaryDeviceName = rd::optionalText(m, "primaryDeviceName");
}

}  // namespace

bool Device::isAcceptableContactLine(const QString& line) { return !line.contains(QLatin1Char(',')); }

Json Device::toMap() const {
    for (const QString& line : contacts) {
        if (!isAcceptableContactLine(line))
            throw std::invalid_argument("a contact line may not contain a comma");
    }
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["uuid"] = wr::text(uuid);
    m["companyName"] = wr::text(companyName);
    m["shopName"] = wr::text(shopName);
    m["currentSell"] = wr::text(currentSell);
    m["currentBuy"] = wr::text(currentBuy);
    m["currentBond"] = wr::text(currentBond);
    m["currentJournalEntry"] = wr::text(currentJournalEntry);
    m["shopNameEn"] = wr::optionalText(shopNameEn);
    m["regNo"] = wr::optionalText(regNo);
    m["taxNo"] = wr::optionalText(taxNo);
    m["taxPerc"] = taxPerc;
    m["address"] = wr::optionalText(address);
    m["addressEn"] = wr::optionalText(addressEn);
    m["note"] = wr::optionalText(note);
    m["logo"] = wr::optionalText(logo);
    m["contacts"] = wr::list(contacts);
    m["lastClosing"] = wr::date(lastClosing);
    m["createdAt"] = wr::date(createdAt);
    m["closeEvery"] = closeEvery;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    m["zatcaUuid"] = wr::optionalText(zatcaUuid);
    m["zatcaPrivateKey"] = wr::optionalText(protectedSecret(zatcaPrivateKey));
    m["zatcaCertificate"] = wr::optionalText(zatcaCertificate);
    m["zatcaSecurityToken"] = wr::optionalText(protectedSecret(zatcaSecurityToken));
    m["zatcaSecret"] = wr::optionalText(protectedSecret(zatcaSecret));
    m["zatcaPih"] = wr::optionalText(zatcaPih);
    m["zatcaTaxNo"] = wr::optionalText(zatcaTaxNo);
    m["zatcaTradeName"] = wr::optionalText(zatcaTradeName);
    m["zatcaLinkedAt"] = wr::optionalText(zatcaLinkedAt);
    m["zatcaCrn"] = wr::optionalText(zatcaCrn);
    m["zatcaCity"] = wr::optionalText(zatcaCity);
    m["zatcaDistrict"] = wr::optionalText(zatcaDistrict);
    m["zatcaStreet"] = wr::optionalText(zatcaStreet);
    m["zatcaBuilding"] = wr::optionalText(zatcaBuilding);
    m["zatcaPostalCode"] = wr::optionalText(zatcaPostalCode);
    m["zatcaAdditionalNo"] = wr::optionalText(zatcaAdditionalNo);
    m["gainOnDisposalAccountId"] = wr::optionalText(gainOnDisposalAccountId);
    m["lossOnDisposalAccountId"] = wr::optionalText(lossOnDisposalAccountId);
    m["globalDiscountPerc"] = globalDiscountPerc;
    m["costAccountingEnabled"] = wr::flag(costAccountingEnabled);
    m["socketSyncEnabled"] = wr::flag(socketSyncEnabled);
    m["defaultLaborRate"] = defaultLaborRate;
    m["defaultMachineRate"] = defaultMachineRate;
    m["posTerminalMode"] = wr::flag(posTerminalMode);
    m["primaryHost"] = wr::optionalText(primaryHost);
    m["primaryDeviceId"] = wr::optionalText(primaryDeviceId);
    m["primaryDeviceName"] = wr::optionalText(primaryDeviceName);
    return m;
}

Device Device::fromMap(const Json& m) {
    Device d;
    d.id = rd::optionalText(m, "id");
    d.companyName = rd::requiredText(m, "companyName");
    readShared(d, m);
    d.contacts = rd::textList(m, "contacts");
    d.syncStatus = rd::integer(m, "syncStatus", 0);
    d.zatcaUuid = rd::optionalText(m, "zatcaUuid");
    d.zatcaPrivateKey = plainSecret(m, "zatcaPrivateKey");
    d.zatcaCertificate = rd::optionalText(m, "zatcaCertificate");
    d.zatcaSecurityToken = plainSecret(m, "zatcaSecurityToken");
    d.zatcaSecret = plainSecret(m, "zatcaSecret");
    d.zatcaPih = rd::optionalText(m, "zatcaPih");
    d.zatcaTaxNo = rd::optionalText(m, "zatcaTaxNo");
    d.zatcaTradeName = rd::optionalText(m, "zatcaTradeName");
    d.zatcaLinkedAt = rd::optionalText(m, "zatcaLinkedAt");
    d.zatcaCrn = rd::optionalText(m, "zatcaCrn");
    d.zatcaCity = rd::optionalText(m, "zatcaCity");
    d.zatcaDistrict = rd::optionalText(m, "zatcaDistrict");
    d.zatcaStreet = rd::optionalText(m, "zatcaStreet");
    d.zatcaBuilding = rd::optionalText(m, "zatcaBuilding");
    d.zatcaPostalCode = rd::optionalText(m, "zatcaPostalCode");
    d.zatcaAdditionalNo = rd::optionalText(m, "zatcaAdditionalNo");
    d.costAccountingEnabled = rowSwitch(m, "costAccountingEnabled");
    d.socketSyncEnabled = rowSwitch(m, "socketSyncEnabled");
    d.posTerminalMode = rowSwitch(m, "posTerminalMode");
    return d;
}

Device Device::fromServer(const Json& m) {
    Device d;
    d.id = rd::optionalText(m, "_id");
    const Json& company = rd::field(m, "company");
    if (!company.is_object()) fail("company", company.is_null() ? "missing" : "not an object");
    d.companyName = rd::requiredText(company, "name");
    readShared(d, m);
    d.contacts = contactsFromCloud(m);
    d.syncStatus = 1;
    const Json& zatca = rd::field(m, "zatca");
    if (!zatca.is_null() && !zatca.is_object()) fail("zatca", "not an object");
    if (zatca.is_object()) {
        d.zatcaUuid = rd::optionalText(zatca, "uuid");
        d.zatcaPrivateKey = rd::optionalText(zatca, "privateKey");
        d.zatcaCertificate = rd::optionalText(zatca, "certificate");
        d.zatcaSecurityToken = rd::optionalText(zatca, "securityToken");
        d.zatcaSecret = rd::optionalText(zatca, "secret");
        d.zatcaPih = rd::optionalText(zatca, "pih");
        d.zatcaTaxNo = rd::optionalText(zatca, "taxNo");
        d.zatcaTradeName = rd::optionalText(zatca, "tradeName");
        if (!rd::field(zatca, "linkedAt").is_null()) d.zatcaLinkedAt = rd::anyText(zatca, "linkedAt");
        d.zatcaCrn = rd::optionalText(zatca, "crn");
        d.zatcaCity = rd::optionalText(zatca, "city");
        d.zatcaDistrict = rd::optionalText(zatca, "district");
        d.zatcaStreet = rd::optionalText(zatca, "street");
        d.zatcaBuilding = rd::optionalText(zatca, "building");
        d.zatcaPostalCode = rd::optionalText(zatca, "postalCode");
        d.zatcaAdditionalNo = rd::optionalText(zatca, "additionalNo");
    }
    d.costAccountingEnabled = forms::isJsonTrue(m, "costAccountingEnabled");
    d.socketSyncEnabled = forms::isJsonTrue(m, "socketSyncEnabled");
    d.posTerminalMode = forms::isJsonTrue(m, "posTerminalMode");
    return d;
}

}  // namespace korvi
