/*
 * Builds the hub's tab table and narrows it in steps: allSettingsTabs joins each entry with its
 * registered page, visibleSettingsTabs filters by role, landedSettingsTabs by page. The filters
 * copy entries and keep their order. TabSelection then holds an index into the resulting list and
 * must be synced with its size before a selection can succeed.
 */
#include "korvi_pos/screens/settings/settings_tabs.h"

#include "korvi_shared/device/permissions.h"

#include <QHash>

namespace korvi {

namespace {

// Created on first use, so a page can be registered at any point of start-up.
QHash<QString, QUrl>& pages() {
    static QHash<QString, QUrl> registered;
    return registered;
}

SettingsTab tab(const char* key, const char16_t* icon, const char* role) {
    const QString name = QString::fromLatin1(key);
    return {name, QString::fromUtf16(icon), QString::fromLatin1(role), SettingsPages::page(name)};
}

}  // namespace

void SettingsPages::registerPage(const QString& key, const QUrl& page) { pages().insert(key, page); }

QUrl SettingsPages::page(const QString& key) { return pages().value(key); }

QUrl SettingsPages::lockedView() { return QUrl(QStringLiteral("qrc:/korvi_pos/screens/settings/LockedView.qml")); }

std::vector<SettingsTab> allSettingsTabs(bool administrator) {
    const char* manage = "settingsManage";
    const char* pos = "posManage";
    std::vector<SettingsTab> tabs{
        tab("deviceInfo", u"\u24D8", manage),
        tab("invoiceDetails", u"\u2637", manage),
        tab("invoiceSettings", u"\u2261", manage),
        tab("printerSettings", u"\u2399", pos),
        tab("quickActions", u"\u26A1", ""),
        tab("screenLayout", u"\u25A6", ""),
        tab("dataManagement", u"\u21C5", manage),
        tab(SettingsPages::kGlobalDiscount, u"\u2756", ""),
        tab("posServer", u"\u2B82", pos),
        tab("syncStatus", u"\u21BB", pos),
        tab("feesAndSurcharges", u"%", manage),
        tab("costAccounting", u"\u2211", manage),
        tab("advancedSettings", u"\u2692", manage),
    };
    // Index 7 is the global discount entry, counted from zero; inserting or moving a tab above it
    // means changing this number.
    if (!administrator) tabs[7].page = SettingsPages::lockedView();
    return tabs;
}

std::vector<SettingsTab> visibleSettingsTabs(const std::vector<SettingsTab>& tabs, const User* user) {
    std::vector<SettingsTab> visible;
    for (const SettingsTab& t : tabs)
        if (t.role.isEmpty() || userHas(user, t.role)) visible.push_back(t);
    return visible;
}

std::vector<SettingsTab> landedSettingsTabs(const std::vector<SettingsTab>& tabs) {
    std::vector<SettingsTab> landed;
    for (const SettingsTab& t : tabs)
        if (!t.page.isEmpty()) landed.push_back(t);
    return landed;
}

// With tab 3 of 5 selected, sync(5) returns 3 and sync(4) returns 0. The count starts at -1, so
// the first call with a real count adopts it.
int TabSelection::sync(int count) {
    if (count != _count) {
        _count = count;
        _index = 0;
    }
    return _index;
}

bool TabSelection::select(int index) {
    // Reselecting the current tab also returns false, as nothing changed.
    if (index < 0 || index >= _count || index == _index) return false;
    _index = index;
    return true;
}

}  // namespace korvi
