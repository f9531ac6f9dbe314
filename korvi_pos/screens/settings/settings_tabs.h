#pragma once
// The settings hub's table of 13 tabs, which of them a user sees, and the selection that survives
// rebuilds while the number of visible tabs stays the same. Pages register their view by tab key
// as they land; a tab without a view stays out of the running hub.
#include <QString>
#include <QUrl>

#include <vector>

namespace korvi {

struct User;

struct SettingsTab {
    QString key;   // also the string-table key of its label
    QString icon;
    QString role;  // empty: every user
    QUrl page;     // empty until the page has landed
};

class SettingsPages {
public:
    static constexpr const char* kGlobalDiscount = "globalCategoryDiscount";
    // The view of a tab; the built-in pages and the locked view are registered by the hub.
    static void registerPage(const QString& key, const QUrl& page);
    static QUrl page(const QString& key);
    static QUrl lockedView();
};

// The 13 entries in display order; tab 8 shows its page to an administrator, the locked view to
// anyone else.
std::vector<SettingsTab> allSettingsTabs(bool administrator);
// The entries the user may see, in table order: no role, or a role the user holds.
std::vector<SettingsTab> visibleSettingsTabs(const std::vector<SettingsTab>& tabs, const User* user);
// Of those, the ones whose page exists.
std::vector<SettingsTab> landedSettingsTabs(const std::vector<SettingsTab>& tabs);

// The selected index over a number of tabs: kept while the number is unchanged, back to the first
// tab when it changes.
class TabSelection {
public:
    // Returns the selected index after adapting to `count` tabs.
    int sync(int count);
    bool select(int index);
    int index() const { return _index; }
    int count() const { return _count; }

private:
    int _count = -1;
    int _index = 0;
};

}  // namespace korvi
