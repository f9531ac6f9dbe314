#include "korvi_pos/screens/reports/reports_hub_state.h"

#include "korvi_shared/l10n/logic_text.h"

#include <QVariantMap>

#include <array>

namespace korvi {
namespace {

std::array<QUrl, ReportsHubState::kTabCount>& pages() {
    static std::array<QUrl, ReportsHubState::kTabCount> registered;
    return registered;
}

}  // namespace

const ReportsHubState::Tab ReportsHubState::kTabs[kTabCount] = {
    {"shifts", "Shifts", "\u25F7"},
    {"sales", "Sales", "\u2197"},
    {"purchases", "Purchases", "\u229E"},
    {"inventory", "Inventory", "\u25A3"},
    {"accountStatement", "Account Statement", "\u2261"},
    {"taxReport", "Tax Report", "\u2630"},
};

void ReportsHubState::registerPage(int tab, const QUrl& page) {
    if (tab >= 0 && tab < kTabCount) pages()[std::size_t(tab)] = page;
}

QUrl ReportsHubState::page(int tab) { return tab >= 0 && tab < kTabCount ? pages()[std::size_t(tab)] : QUrl(); }

QString ReportsHubState::tabLabel(int tab) {
    if (tab < 0 || tab >= kTabCount) return {};
    return logicText(kTabs[tab].labelKey, QString::fromLatin1(kTabs[tab].english));
}

QVariantList ReportsHubState::shownTabs() const {
    QVariantList out;
    for (int i = 0; i < kTabCount; ++i) {
        if (page(i).isEmpty()) continue;
        out.push_back(QVariantMap{{QStringLiteral("index"), i},
                                  {QStringLiteral("label"), tabLabel(i)},
                                  {QStringLiteral("icon"), QString::fromUtf8(kTabs[i].icon)}});
    }
    return out;
}

int ReportsHubState::selectedShown() const {
    const QVariantList shown = shownTabs();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i].toMap().value(QStringLiteral("index")).toInt() == _selected) return i;
    }
    return 0;
}

void ReportsHubState::select(int tab) {
    if (tab == _selected || page(tab).isEmpty()) return;
    _selected = tab;
    Q_EMIT changed();
}

void ReportsHubState::selectShown(int position) {
    const QVariantList shown = shownTabs();
    if (position >= 0 && position < shown.size()) select(shown[position].toMap().value(QStringLiteral("index")).toInt());
}

}  // namespace korvi
