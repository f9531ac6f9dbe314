#pragma once
// The shop data printed on invoices: logo, addresses, note, VAT rate and contact lines, edited on
// the page and written to the device row only when saved.
#include "korvi_pos/screens/settings/settings_page_state.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace korvi {

class InvoiceSettingsState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(QString companyName READ companyName NOTIFY fieldsChanged)
    Q_PROPERTY(QString shopName READ shopName NOTIFY fieldsChanged)
    Q_PROPERTY(QString shopNameEn READ shopNameEn NOTIFY fieldsChanged)
    Q_PROPERTY(QString regNo READ regNo NOTIFY fieldsChanged)
    Q_PROPERTY(QString taxNo READ taxNo NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER _address NOTIFY fieldsChanged)
    Q_PROPERTY(QString addressEn MEMBER _addressEn NOTIFY fieldsChanged)
    Q_PROPERTY(QString note MEMBER _note NOTIFY fieldsChanged)
    Q_PROPERTY(QString tax READ tax NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList contacts READ contacts NOTIFY fieldsChanged)
    Q_PROPERTY(QUrl logoPreview READ logoPreview NOTIFY fieldsChanged)
    Q_PROPERTY(QString addressError READ addressError NOTIFY fieldsChanged)
    Q_PROPERTY(QString taxError READ taxError NOTIFY fieldsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY fieldsChanged)
public:
    static constexpr qint64 kMaxLogoBytes = 5 * 1024 * 1024;

    explicit InvoiceSettingsState(QObject* parent = nullptr);

    QString companyName() const { return _companyName; }
    QString shopName() const { return _shopName; }
    QString shopNameEn() const { return _shopNameEn; }
    QString regNo() const { return _regNo; }
    QString taxNo() const { return _taxNo; }
    QString tax() const { return _tax; }
    QStringList contacts() const { return _contacts; }
    QUrl logoPreview() const;
    QString addressError() const { return _addressError; }
    QString taxError() const { return _taxError; }
    bool saving() const { return _saving; }
    QString storedLogo() const { return _storedLogo; }

    // Keeps only a leading run of digits with an optional point and at most two more digits.
    Q_INVOKABLE QString typeTax(const QString& typed);
    static QString taxTextOf(const QString& typed);
    // Adds a contact line as typed; a line holding "," is refused with a message.
    Q_INVOKABLE bool addContact(const QString& line);
    // The contact dialog's model, and the line a confirmed one holds.
    Q_INVOKABLE QObject* newContactForm();
    Q_INVOKABLE bool addContactFrom(QObject* form);
    // Removes the first line equal to `line`.
    Q_INVOKABLE void removeContact(const QString& line);
    // Takes an image file as the logo to save: a PNG or JPEG of at most 5 MB, else a message.
    Q_INVOKABLE bool pickLogo(const QUrl& file);
    bool pickLogoPath(const QString& path);
    // Validates and writes the device row (and the picked logo); true when stored.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void fieldsChanged();

protected:
    void providerReady() override;

private:
    void fill();
    bool validate(double& taxPerc);
    // The old logo goes only when it is ours: a "logo.*" file inside the application-support folder.
    static bool isOurLogo(const QString& path);

    QString _companyName, _shopName, _shopNameEn, _regNo, _taxNo;
    QString _address, _addressEn, _note, _tax;
    QString _storedLogo;
    QStringList _contacts;
    QString _pickedPath;
    QByteArray _pickedBytes;
    QString _pickedExtension;
    QString _addressError, _taxError;
    bool _saving = false;
};

}  // namespace korvi
