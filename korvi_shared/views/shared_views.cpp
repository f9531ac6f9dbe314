/*
 * Holds the small shared rules behind the views and makes the C++ types known to QML.
 * registerSharedViews() has to run before an engine loads QML that imports Korvi.Shared; the
 * singleton callbacks run later, when an engine first needs the object. Motion and Theme are
 * single objects used by all engines, whereas SharedViews is created anew for each.
 */
#include "korvi_shared/views/shared_views.h"

#include "korvi_shared/utils/theme.h"
#include "korvi_shared/views/account_picker_state.h"
#include "korvi_shared/views/brand_painters.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace korvi {

QString markToneText(MarkTone tone) {
    switch (tone) {
    case MarkTone::onDark: return QStringLiteral("MarkTone.onDark");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new tone is not handled.
    return {};
}

const std::array<OrderTypeChoice, 3>& orderTypeChoices() {
    static const std::array<OrderTypeChoice, 3> choices = {{
        {"dineIn", "dineIn", QColor(0x22, 0xC5, 0x5E)},
        {"parcel", "parcel", QColor(0xF5, 0x9E, 0x0B)},
        {"delivery", "delivery", QColor(0x63, 0x66, 0xF1)},
    }};
    return choices;
}

MotionPolicy& MotionPolicy::instance() {
    // Created on first use and never deleted, so the reference stays valid for engines that are
    // torn down late in the program's exit.
    static auto* policy = new MotionPolicy();
    return *policy;
}

void MotionPolicy::setAnimationsAllowed(bool allowed) {
    if (allowed == _allowed) return;
    _allowed = allowed;
    Q_EMIT animationsAllowedChanged();
}

QVariantList SharedViewsModel::orderTypes() const {
    QVariantList list;
    for (const OrderTypeChoice& c : orderTypeChoices())
        list << QVariantMap{{QStringLiteral("orderType"), QString::fromLatin1(c.orderType)},
                            {QStringLiteral("labelKey"), QString::fromLatin1(c.labelKey)},
                            {QStringLiteral("color"), c.colour}};
    return list;
}

void registerSharedViews() {
    static bool done = false;
    if (done) return;
    done = true;
    // The result is not checked, so the types are registered even when a font family is
    // unavailable.
    registerThemeFonts();
    qmlRegisterType<SpinnerPainter>("Korvi.Shared", 1, 0, "SpinnerPainter");
    qmlRegisterType<OrbitRingsPainter>("Korvi.Shared", 1, 0, "OrbitRingsPainter");
    qmlRegisterType<OrbitGlowPainter>("Korvi.Shared", 1, 0, "OrbitGlowPainter");
    qmlRegisterType<AccountPickerState>("Korvi.Shared", 1, 0, "AccountPickerState");
    // The policy is process-wide and shared by every engine; the engines never own it.
    qmlRegisterSingletonType<MotionPolicy>("Korvi.Shared", 1, 0, "Motion", [](QQmlEngine*, QJSEngine*) -> QObject* {
        // With ownership left to an engine, destroying that engine would delete the policy while
        // others still point to it.
        QJSEngine::setObjectOwnership(&MotionPolicy::instance(), QJSEngine::CppOwnership);
        return &MotionPolicy::instance();
    });
    // This object has no state of its own, so each engine may receive and own a separate one.
    qmlRegisterSingletonType<SharedViewsModel>("Korvi.Shared", 1, 0, "SharedViews",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* { return new SharedViewsModel(); });
    // One theme object for every engine, so that a change of language reaches all open views.
    qmlRegisterSingletonType<QObject>("Korvi.Shared", 1, 0, "Theme", [](QQmlEngine*, QJSEngine*) -> QObject* {
        QObject* theme = themeForQmlObject();
        QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
        return theme;
    });
}

}  // namespace korvi
