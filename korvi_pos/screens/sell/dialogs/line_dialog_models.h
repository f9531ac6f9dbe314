/*
 * Gives QML one object per dialog, with properties to bind to and invokable actions to call.
 * Values fixed at construction are declared CONSTANT, and the rest share a single changed()
 * signal, so one emission refreshes every binding that can move. The accepted answer is not a
 * property: C++ code fetches it through value(), confirm() or address() once the dialog has been
 * accepted. Each model holds its state as a member and lives on its own, with no data shared
 * between dialogs.
 */
#pragma once
// What the register's line dialogs show and do, for QML: the unit choice, the quantity keypad,
// the linked price fields, the item discount and the buyer's address. Each wraps the rules of
// its dialog and keeps the accepted value for the opener.
#include "korvi_pos/screens/sell/dialogs/address_form_state.h"
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/dialogs/discount_states.h"
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

namespace korvi {

// Puts a UnitSelectionState before QML. The first unit is chosen from the start, so canConfirm is
// true at once unless the item has no units.
class UnitDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString itemName READ itemName CONSTANT)
    // Each unit as {name, priceText}: the sale price, or what the unit costs to buy.
    Q_PROPERTY(QVariantList units READ units CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
public:
    // Decides only which price units() displays; confirm() hands out the whole unit either way.
    enum class Price { Sale, PurchaseCost };
    explicit UnitDialogModel(const Item& item, Price price = Price::Sale, QObject* parent = nullptr);
    QString itemName() const { return _itemName; }
    QVariantList units() const;
    int selectedIndex() const { return _state.selectedIndex(); }
    bool canConfirm() const { return _state.canConfirm(); }
    Q_INVOKABLE void select(int index);
    // Gives nothing for an item without units. Unlike the other models there is no stored answer:
    // this reads the choice as it stands now.
    std::optional<ItemUnit> confirm() const { return _state.confirm(); }

Q_SIGNALS:
    void changed();

private:
    UnitSelectionState _state;
    QString _itemName;
    Price _price;
};

// One keypad for quantities, tax values and prices. The mode and the title are set at construction
// and settle the icon, accent, subtitle and hint between them, which is why those can be CONSTANT.
// The typed text and its error come from QuantityEntryState.
class QuantityDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool priceMode READ priceMode CONSTANT)
    // "money", "receipt" or "inventory".
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool showCurrent READ showCurrent CONSTANT)
    Q_PROPERTY(QString currentText READ currentText CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText CONSTANT)
public:
    QuantityDialogModel(QString title, double initial, bool priceMode, QObject* parent = nullptr);
    QString title() const { return _title; }
    bool priceMode() const { return _state.priceMode(); }
    QString icon() const;
    QColor accent() const;
    QString subtitle() const;
    QString hint() const { return priceMode() ? QStringLiteral("0.00") : QStringLiteral("0"); }
    // A start value of zero or less counts as having no current value to show.
    bool showCurrent() const { return _initial > 0; }
    QString currentText() const { return QuantityEntryState::shortest(_initial); }
    QString text() const { return _state.text(); }
    bool hasError() const { return _state.hasError(); }
    QString errorText() const { return _state.errorText(); }

    Q_INVOKABLE void typeText(const QString& typed);
    Q_INVOKABLE void pressDigit(int digit);
    Q_INVOKABLE void pressPoint();
    Q_INVOKABLE void clear();
    // The error look lasts as long as the shake.
    Q_INVOKABLE void clearError();
    // On true, value() holds the number; on false it is empty, even if an earlier submit
    // succeeded.
    Q_INVOKABLE bool submit();
    std::optional<double> value() const { return _value; }

Q_SIGNALS:
    void changed();

private:
    // Goes by the wording of the title, ignoring case: "Tax rate" counts, and a title without the
    // word gets the inventory look. It matters only outside price mode.
    bool isTax() const { return _title.toLower().contains(QStringLiteral("tax")); }
    QString _title;
    // Kept beside the state so that the current value still shows what the dialog opened with
    // after the text has been typed over.
    double _initial;
    QuantityEntryState _state;
    std::optional<double> _value;
};

// Two linked fields, with and without tax, whose texts both come from PriceEntryState. Typing in
// one goes to that state, and the single changed() lets QML read both again.
class PriceDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString rateText READ rateText CONSTANT)
    Q_PROPERTY(bool showCurrent READ showCurrent CONSTANT)
    Q_PROPERTY(QString currentText READ currentText CONSTANT)
    Q_PROPERTY(QString includingText READ includingText NOTIFY changed)
    Q_PROPERTY(QString excludingText READ excludingText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
public:
    PriceDialogModel(double grossPrice, double taxPerc, QObject* parent = nullptr);
    // "15.0%": the rate in its shortest form.
    QString rateText() const { return QuantityEntryState::shortest(_rate) + QLatin1Char('%'); }
    bool showCurrent() const { return _gross > 0; }
    QString currentText() const;
    QString includingText() const { return _state.includingText(); }
    QString excludingText() const { return _state.excludingText(); }
    bool hasError() const { return _error; }

    Q_INVOKABLE void typeIncluding(const QString& typed);
    Q_INVOKABLE void typeExcluding(const QString& typed);
    Q_INVOKABLE void clearError();
    Q_INVOKABLE bool submit();
    // Empty until a submit succeeds, and empty again after one that fails.
    std::optional<std::pair<double, double>> value() const { return _value; }

Q_SIGNALS:
    void changed();

private:
    // The price and rate as given, used for the fixed texts; the state received its own copies of
    // the same numbers.
    double _gross;
    double _rate;
    PriceEntryState _state;
    bool _error = false;
    std::optional<std::pair<double, double>> _value;
};

// Adds the line's quantity to the per-unit rules of ItemDiscountState. noDiscountAllowed can be
// CONSTANT because the state sets its maximum in the constructor and nowhere else.
class ItemDiscountModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool noDiscountAllowed READ noDiscountAllowed CONSTANT)
    Q_PROPERTY(bool percentageMode READ percentageMode NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(QString totalDiscountText READ totalDiscountText NOTIFY changed)
    Q_PROPERTY(QString finalTotalText READ finalTotalText NOTIFY changed)
public:
    ItemDiscountModel(const SellItem& line, const std::optional<ItemUnit>& unit, QObject* parent = nullptr);
    bool noDiscountAllowed() const { return _state.noDiscountAllowed(); }
    bool percentageMode() const { return _state.percentageMode(); }
    QString amountText() const { return _state.amountText(); }
    QString percentText() const { return _state.percentText(); }
    QString errorKey() const { return _state.errorKey(); }
    // Per unit times the quantity, two decimals.
    QString totalDiscountText() const;
    // The original price less the discount, times the quantity, so it includes tax like the
    // amounts it is made from.
    QString finalTotalText() const;

    Q_INVOKABLE void setPercentageMode(bool on);
    Q_INVOKABLE void typeAmount(const QString& typed);
    Q_INVOKABLE void typePercent(const QString& typed);
    Q_INVOKABLE void applyPercentage(double percent);
    Q_INVOKABLE void applyMaxDiscount();
    // Returns false while an error stands or when the line allows no discount; value() is then
    // empty.
    Q_INVOKABLE bool apply();
    std::optional<double> value() const { return _value; }

Q_SIGNALS:
    void changed();

private:
    ItemDiscountState _state;
    // Taken from the line at construction, so the totals do not follow a later change of its
    // quantity.
    double _qty;
    std::optional<double> _value;
};

// Edits one address given as a single string. The getters read _address directly, while the form
// handles the building number, the postal code and saving.
class AddressDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString buildingNo READ buildingNo NOTIFY changed)
    Q_PROPERTY(QString streetName READ streetName NOTIFY changed)
    Q_PROPERTY(QString district READ district NOTIFY changed)
    Q_PROPERTY(QString city READ city NOTIFY changed)
    Q_PROPERTY(QString postalCode READ postalCode NOTIFY changed)
    // The `S` key of each field's message, by field name; empty until a save fails.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
public:
    explicit AddressDialogModel(const QString& address, QObject* parent = nullptr);
    QString buildingNo() const { return _address.buildingNo; }
    QString streetName() const { return _address.streetName; }
    QString district() const { return _address.district; }
    QString city() const { return _address.city; }
    QString postalCode() const { return _address.postalCode; }
    QVariantMap errors() const { return _errors; }

    // field: "buildingNo", "streetName", "district", "city" or "postalCode".
    Q_INVOKABLE void type(const QString& field, const QString& text);
    Q_INVOKABLE bool save();
    // Refers to the model's own member, so it must not be used after the model is gone. A change
    // made through it emits no changed(), and QML would not notice.
    AddressUtils& address() { return _address; }

Q_SIGNALS:
    void changed();

private:
    // Has to stay declared before _form: members are initialised in this order, and the
    // constructor builds _form from _address.
    AddressUtils _address;
    AddressFormState _form;
    QVariantMap _errors;
};

// One contact line of the shop for the invoice settings.
class ContactFormModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
public:
    using QObject::QObject;
    // Empty again as soon as a line is accepted; an empty text does not reset it.
    QString errorKey() const { return _errorKey; }
    // True when `text` is the answer: not empty and without a comma (the device row keeps its
    // contacts comma-joined, so a comma would split the line in two).
    Q_INVOKABLE bool accept(const QString& text);
    std::optional<QString> value() const { return _value; }

Q_SIGNALS:
    void changed();

private:
    QString _errorKey;
    // Holds the last accepted line. A later refusal does not erase it, so the opener has to go by
    // what accept() returned.
    std::optional<QString> _value;
};

}  // namespace korvi
