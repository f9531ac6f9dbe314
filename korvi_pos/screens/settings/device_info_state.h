#pragma once
// The device information page: what the device row says about this installation, read-only, and
// whether the cloud push connection is up; a value can be copied to the clipboard. The shop's
// national address and registration number, which every e-invoice carries, are typed here
// field by field, checked as a buyer's address is.
#include "korvi_pos/screens/settings/settings_page_state.h"

#include "korvi_shared/device/seller_address.h"
#include "korvi_shared/utils/date_time.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace korvi {

struct Device;

class DeviceInfoState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    // [{key, value, copyable, lines}] per card, only the rows the device fills.
    Q_PROPERTY(QVariantList basicRows READ basicRows NOTIFY changed)
    Q_PROPERTY(QVariantList businessRows READ businessRows NOTIFY changed)
    Q_PROPERTY(QVariantList systemRows READ systemRows NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
    Q_PROPERTY(QString linkedOn READ linkedOn NOTIFY changed)
    Q_PROPERTY(QString tradeName READ tradeName NOTIFY changed)
    Q_PROPERTY(QStringList contacts READ contacts NOTIFY changed)
    // The seller's fields as typed: {building, street, district, city, postalCode, additionalNo, crn}.
    Q_PROPERTY(QVariantMap sellerFields READ sellerFields NOTIFY sellerChanged)
    // Field → `S` key of its message, after a save that did not pass.
    Q_PROPERTY(QVariantMap sellerErrors READ sellerErrors NOTIFY sellerChanged)
    // The stored address is not complete: the owner is asked to complete it.
    Q_PROPERTY(bool sellerIncomplete READ sellerIncomplete NOTIFY changed)
public:
    explicit DeviceInfoState(QObject* parent = nullptr);

    bool hasDevice() const;
    bool online() const;
    QVariantList basicRows() const;
    QVariantList businessRows() const;
    QVariantList systemRows() const;
    // The end of the newest closed period; none before the first closing.
    std::optional<DateTime> lastClosing() const;
    // Certificate and private key both read back; an unreadable secret reads as unset.
    bool linked() const;
    // The link day as written ("5/3/2025"); empty without a readable link time.
    QString linkedOn() const;
    QString tradeName() const;
    QStringList contacts() const;

    // Day, month and year as plain numbers joined by "/".
    static QString dayText(int year, int month, int day);
    // The confirmation of a copy: the text, or its first 20 characters and "...".
    static QString copyShown(const QString& text);
    // Puts the whole text on the clipboard and says so.
    Q_INVOKABLE void copy(const QString& text);

    QVariantMap sellerFields() const;
    QVariantMap sellerErrors() const { return _sellerErrors; }
    bool sellerIncomplete() const;
    // Typing into a field; the number fields keep digits only, at most their length.
    Q_INVOKABLE void setSellerField(const QString& field, const QString& text);
    // Checks the fields and, when they pass, stores them on the device; false when they do not.
    Q_INVOKABLE bool saveSellerAddress();

Q_SIGNALS:
    void changed();
    void sellerChanged();

protected:
    void providerReady() override;

private:
    const Device* device() const;

    SellerAddress _seller;
    QVariantMap _sellerErrors;
};

}  // namespace korvi
