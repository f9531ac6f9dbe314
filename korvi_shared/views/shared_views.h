#pragma once
// The shared views of the foundation (brand mark, spinner, orbit backdrop, order-type dialog):
// their few rules, and their registration with the QML engine.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <array>

namespace korvi {

// Colour variants of the brand mark; only the one for dark backgrounds is in use.
enum class MarkTone { onDark };
QString markToneText(MarkTone tone);  // "MarkTone.onDark"
inline constexpr const char* kMarkAsset = "qrc:/assets/brand/mark-reverse.png";

// The order types the checkout asks for, left to right in reading order; the stored value is
// the first field.
struct OrderTypeChoice {
    const char* orderType;  // "dineIn", "parcel", "delivery"
    const char* labelKey;   // string-table key of the button's label
    QColor colour;
};
const std::array<OrderTypeChoice, 3>& orderTypeChoices();

// Whether the platform allows animations; the brand views stand still when it does not.
class MotionPolicy : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool animationsAllowed READ animationsAllowed WRITE setAnimationsAllowed NOTIFY animationsAllowedChanged)
public:
    static MotionPolicy& instance();
    bool animationsAllowed() const { return _allowed; }
    void setAnimationsAllowed(bool allowed);

Q_SIGNALS:
    void animationsAllowedChanged();

private:
    bool _allowed = true;
};

// What the order-type dialog's QML reads: the three choices as {orderType, labelKey, color}.
class SharedViewsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList orderTypes READ orderTypes CONSTANT)
public:
    using QObject::QObject;
    QVariantList orderTypes() const;
};

// Registers the painters and singletons under the QML module "Korvi.Shared" and loads the
// bundled fonts; called once before the first view is made.
void registerSharedViews();

}  // namespace korvi
