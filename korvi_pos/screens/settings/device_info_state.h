#pragma once
// The device information page: what the device row says about this installation, read-only, and
// whether the cloud push connection is up. The only action copies a value to the clipboard.
#include "korvi_pos/screens/settings/settings_page_state.h"

#include "korvi_shared/utils/date_time.h"

#include <QStringList>
#include <QVariantList>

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

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    const Device* device() const;
};

}  // namespace korvi
