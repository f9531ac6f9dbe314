/*
 * Copies the device row into page fields, checks the edits and writes them back in one update.
 * Contacts and a picked logo stay in memory until then; the logo is held as bytes already read and
 * decoded, so saving does not depend on the picked file still being there. On save the logo file
 * is written first, then the row that names it, and only then is a replaced logo deleted.
 */
#include "korvi_pos/screens/settings/invoice_settings_state.h"

#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"
#include "korvi_pos/screens/settings/settings_numbers.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace korvi {

namespace {
// Text of nothing but spaces is stored as no value; fill() turns that back into an empty text.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
}  // namespace

InvoiceSettingsState::InvoiceSettingsState(QObject* parent) : SettingsPageState(parent) {}

void InvoiceSettingsState::providerReady() { fill(); }

// Overwrites the fields, including unsaved edits. Without a device row they stay as they are.
void InvoiceSettingsState::fill() {
    if (!database() || !database()->device) return;
    const Device& d = *database()->device;
    _companyName = d.companyName;
    _shopName = d.shopName;
    _shopNameEn = d.shopNameEn.value_or(QString());
    _regNo = d.regNo.value_or(QString());
    _taxNo = d.taxNo.value_or(QString());
    _address = d.address.value_or(QString());
    _addressEn = d.addressEn.value_or(QString());
    _note = d.note.value_or(QString());
    _tax = settings_numbers::text(d.taxPerc);
    _storedLogo = d.logo.value_or(QString());
    _contacts = d.contacts;
    Q_EMIT fieldsChanged();
}

QUrl InvoiceSettingsState::logoPreview() const {
    // A logo picked but not yet saved is shown in place of the stored one.
    const QString path = _pickedPath.isEmpty() ? _storedLogo : _pickedPath;
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString InvoiceSettingsState::taxTextOf(const QString& typed) {
    // At least one digit must come first: "15.255" gives "15.25", "15." stays so that typing can
    // go on, and ".5" gives an empty text. The upper limit is left to validate(), since "150"
    // passes here.
    static const QRegularExpression leading(QStringLiteral("^\\d+\\.?\\d{0,2}"));
    return leading.match(typed).captured(0);
}

QString InvoiceSettingsState::typeTax(const QString& typed) {
    _tax = taxTextOf(typed);
    Q_EMIT fieldsChanged();
    return _tax;
}

// An empty line is refused without a message. Equal lines may be added more than once.
bool InvoiceSettingsState::addContact(const QString& line) {
    if (line.isEmpty()) return false;
    if (!Device::isAcceptableContactLine(line)) {
        report(logicText("contactLineHasComma", QStringLiteral("A contact line cannot contain a comma")), QStringLiteral("error"));
        return false;
    }
    _contacts << line;
    Q_EMIT fieldsChanged();
    return true;
}

// The model has no parent, so when QML calls this the engine takes ownership; a C++ caller must
// delete it.
QObject* InvoiceSettingsState::newContactForm() { return new ContactFormModel(); }

// The cast gives null for a null or foreign object, and a form without a value adds nothing.
bool InvoiceSettingsState::addContactFrom(QObject* form) {
    auto* model = qobject_cast<ContactFormModel*>(form);
    return model && model->value() && addContact(*model->value());
}

void InvoiceSettingsState::removeContact(const QString& line) {
    if (_contacts.removeOne(line)) Q_EMIT fieldsChanged();
}

// A plain path without a scheme is not a local file URL, so its text is used as the path.
bool InvoiceSettingsState::pickLogo(const QUrl& file) { return pickLogoPath(file.isLocalFile() ? file.toLocalFile() : file.toString()); }

bool InvoiceSettingsState::pickLogoPath(const QString& path) {
    const auto refuse = [this] {
        report(logicText("logoNotAccepted", QStringLiteral("The logo must be a PNG or JPEG image of 5 MB at most")), QStringLiteral("error"));
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLogoBytes) return refuse();
    // Reading one byte past the limit of 5242880 reveals a file that is larger than the size
    // reported at opening.
    const QByteArray bytes = file.read(kMaxLogoBytes + 1);
    if (bytes.size() > kMaxLogoBytes) return refuse();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The buffer carries no file name, so the format comes from the content. Decoding the whole
    // image then refuses a file that merely starts like one.
    const QByteArray format = reader.format().toLower();
    if ((format != "png" && format != "jpeg" && format != "jpg") || reader.read().isNull()) return refuse();
    // The extension is the file name's own; a name without one takes the decoded format's.
    QString extension = QFileInfo(path).fileName().section(QLatin1Char('.'), -1).toLower();
    // For a name without a point, section() returns the whole name, and "shoplogo" would pass the
    // pattern as an extension; the first test prevents that.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')) || !QRegularExpression(QStringLiteral("^[a-z0-9]{1,8}$")).match(extension).hasMatch())
        extension = format == "png" ? QStringLiteral("png") : QStringLiteral("jpg");
    // Set together and only after the checks, so a refused file leaves an earlier pick in place.
    _pickedPath = path;
    _pickedBytes = bytes;
    _pickedExtension = extension;
    Q_EMIT fieldsChanged();
    return true;
}

// Checks both fields before returning so that both messages can show at once. A blank rate is
// valid and gives 0, which is also what taxPerc holds when the rate is refused.
bool InvoiceSettingsState::validate(double& taxPerc) {
    _addressError = _address.trimmed().isEmpty() ? logicText("fieldRequired", QStringLiteral("Required field")) : QString();
    _taxError.clear();
    taxPerc = 0;
    if (!_tax.trimmed().isEmpty()) {
        const std::optional<double> rate = settings_numbers::read(_tax);
        if (!rate || *rate < 0 || *rate > 100)
            _taxError = logicText("vatRateOutOfRange", QStringLiteral("The VAT rate must be between 0 and 100"));
        else
            taxPerc = *rate;
    }
    Q_EMIT fieldsChanged();
    return _addressError.isEmpty() && _taxError.isEmpty();
}

bool InvoiceSettingsState::isOurLogo(const QString& path) {
    const QFileInfo info(path);
    if (!info.fileName().startsWith(QStringLiteral("logo."))) return false;
    // Canonical paths make links and ".." compare equal. The path of a missing folder is empty, so
    // without the isEmpty() test two missing folders would count as the same.
    const QString folder = QFileInfo(platform::appSupportDir()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

// A second call during a save, or a failed check, returns before anything is written.
bool InvoiceSettingsState::save() {
    double taxPerc = 0;
    if (_saving || !validate(taxPerc)) return false;
    _saving = true;
    Q_EMIT fieldsChanged();
    bool stored = false;
    try {
        // Thrown inside the try so that a missing row takes the same path as a failed write: log,
        // message and the reset of _saving.
        if (!database() || !database()->device) throw std::runtime_error("no device row");
        const QString oldLogo = _storedLogo;
        QString logo = oldLogo;
        if (!_pickedBytes.isEmpty()) logo = doc::writeDocumentFile(QStringLiteral("logo.") + _pickedExtension, _pickedBytes);
        // A copy of the row as it is now: counters and e-invoice columns stay as they are.
        Device row = *database()->device;
        row.address = trimmedOrNone(_address);
        row.addressEn = trimmedOrNone(_addressEn);
        row.note = trimmedOrNone(_note);
        row.logo = logo.isEmpty() ? std::nullopt : std::optional<QString>(logo);
        row.taxPerc = taxPerc;
        row.contacts = _contacts;
        if (!database()->deviceHelper->updateDevice(row)) throw std::runtime_error("the device row was not written");
        _storedLogo = logo;
        if (!_pickedBytes.isEmpty()) {
            database()->logo = _pickedBytes;  // documents print the new logo from now on
            // Runs after the row names the new file. If both paths are the same, as when one
            // "logo.png" replaces another in place, deleting the old logo would delete the new
            // one. A failed deletion is logged but the save still counts as done.
            if (!oldLogo.isEmpty() && QFileInfo(oldLogo).absoluteFilePath() != QFileInfo(logo).absoluteFilePath() &&
                isOurLogo(oldLogo) && QFile::exists(oldLogo) && !QFile::remove(oldLogo))
                appLogError(QStringLiteral("invoiceSettings.save"), QStringLiteral("the old logo could not be deleted: ") + oldLogo);
        }
        stored = true;
        report(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("invoiceSettings.save"), QString::fromUtf8(e.what()));
        report(logicText("errorSaving", QStringLiteral("Error saving data")), QStringLiteral("error"));
    }
    _saving = false;
    Q_EMIT fieldsChanged();
    return stored;
}

}  // namespace korvi
