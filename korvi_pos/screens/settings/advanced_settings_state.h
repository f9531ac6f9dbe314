#pragma once
// The advanced page: three of the start-up repairs with whether each ran, with which version and
// on which day, and clearing a repair's marker so that it runs again at the next start. The page
// never runs a repair itself, and offers no reset of business data.
#include "korvi_pos/screens/settings/settings_page_state.h"

#include <QVariantList>

#include <array>
#include <optional>

namespace korvi {

class AdvancedSettingsState : public SettingsPageState {
    Q_OBJECT
    // [{name, titleKey, descriptionKey, applied, version, date}] in the page's order.
    Q_PROPERTY(QVariantList heals READ heals NOTIFY changed)
public:
    struct MarkerInfo {
        std::optional<QString> version;
        std::optional<QString> date;
    };
    struct Heal {
        const char* name;
        const char* titleKey;
        const char* descriptionKey;
    };
    static const std::array<Heal, 3> kHeals;

    explicit AdvancedSettingsState(QObject* parent = nullptr);

    QVariantList heals() const;
    // Version: the text before the first "@" (all of it without one); date: the first 10
    // characters after it, up to a second "@".
    static MarkerInfo parseMarker(const QString& raw);

    // After the confirmation: clears the marker and says the repair runs at the next start.
    Q_INVOKABLE void forget(const QString& name, const QString& title);

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;
};

}  // namespace korvi
