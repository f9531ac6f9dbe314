#pragma once
// The settings hub: the tabs the signed-in user sees with the selection, and the two pages the
// hub builds itself, the quick cash amounts and the register's layout.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_pos/screens/settings/settings_tabs.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <optional>

namespace korvi {

class SettingsHubState : public SettingsPageState {
    Q_OBJECT
    // [{key, icon, page}] of the visible tabs with a page; the label is the string table's `key`.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QUrl currentPage READ currentPage NOTIFY selectionChanged)
    Q_PROPERTY(bool administrator READ administrator NOTIFY tabsChanged)
    Q_PROPERTY(QStringList quicks READ quicks NOTIFY quicksChanged)
    Q_PROPERTY(bool isCategorized READ isCategorized NOTIFY quicksChanged)
public:
    explicit SettingsHubState(QObject* parent = nullptr);

    QVariantList tabs() const;
    const std::vector<SettingsTab>& visibleTabs() const { return _tabs; }
    int selectedIndex() const { return _selection.index(); }
    QUrl currentPage() const;
    bool administrator() const;
    QStringList quicks() const;
    bool isCategorized() const;

    Q_INVOKABLE void select(int index);

    // The amount a confirmed entry adds: the nearest whole number, halves away from zero, as
    // digits; none (and a message) when it does not fit in 64 bits.
    std::optional<QString> quickAmountText(double entered);
    Q_INVOKABLE bool addQuickAmount(double entered);
    // The numeric entry dialog's model for a new amount (owned by the caller).
    Q_INVOKABLE QObject* newQuickEntry();
    // Adds the amount a confirmed entry dialog holds; false when it holds none.
    Q_INVOKABLE bool addQuickFrom(QObject* entry);
    Q_INVOKABLE bool removeQuick(const QString& amount);
    Q_INVOKABLE void setCategorized(bool categorized);

Q_SIGNALS:
    void tabsChanged();
    void selectionChanged();
    void quicksChanged();

protected:
    void providerReady() override;

private:
    void rebuild();

    std::vector<SettingsTab> _tabs;
    TabSelection _selection;
};

}  // namespace korvi
