#pragma once
// The hub between the table services and the rest of the program. A table service that has written
// a record fires the matching slot; the database service fills the slots at start-up so that every
// change is queued for the cloud. Every slot is a plain public field: whoever assigns one replaces
// the previous callback. Screens also register refresh callbacks per table name.
#include "korvi_shared/utils/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvi {

struct Account;
struct Buy;
struct Category;
struct Device;
struct FinancialPeriod;
struct JournalEntry;
struct FeeDefinition;
struct Item;
struct RestaurantTable;
struct Sell;
struct StockMovement;
struct Session;
struct Unit;
struct User;

class DatabaseListener {
public:
    template <typename T>
    using Slot = std::function<void(const T&)>;
    using IdSlot = std::function<void(const QString& id)>;

    Slot<Account> onAccountUpdated;
    Slot<Account> onAccountCreated;
    Slot<User> onUserUpdated;
    Slot<User> onUserCreated;
    Slot<FeeDefinition> onFeeDefinitionUpdated;
    Slot<FeeDefinition> onFeeDefinitionCreated;
    Slot<RestaurantTable> onRestaurantTableUpdated;
    Slot<RestaurantTable> onRestaurantTableCreated;
    Slot<Sell> onSaleCreated;  // fired after the commit; the sale was queued in its transaction
    Slot<Buy> onPurchaseCreated;  // likewise queued in its transaction
    Slot<Session> onSessionUpdated;
    Slot<Device> onDeviceUpdated;
    IdSlot onAccountDeleted;
    IdSlot onUserDeleted;  // a user deleted here must lose access on every device
    IdSlot onItemDeleted;
    IdSlot onCategoryDeleted;
    IdSlot onFeeDefinitionDeleted;
    IdSlot onRestaurantTableDeleted;
    Slot<Session> onSessionCreated;
    std::function<void(const Json&)> onRemoteCommandsApplied;
    // The books: posted and rewritten journal entries (queued by the ledger inside the posting's
    // transaction), created and changed financial periods.
    Slot<JournalEntry> onJournalEntryCreated;
    Slot<JournalEntry> onJournalEntryUpdated;
    Slot<FinancialPeriod> onFinancialPeriodCreated;
    Slot<FinancialPeriod> onFinancialPeriodUpdated;
    // Stock: an item's quantity changed in a committed sale, purchase, stocktake or production
    // run (one call per item; the alert centre takes this slot over from the low-stock check);
    // a purchase was stored (its batches may carry expiry dates).
    IdSlot onItemStockChanged;
    Slot<Buy> onPurchaseStored;
    // The catalog; its units travel inside the item.
    Slot<Item> onItemCreated;
    Slot<Item> onItemUpdated;
    Slot<Category> onCategoryCreated;
    Slot<Category> onCategoryUpdated;
    Slot<Unit> onUnitCreated;
    Slot<Unit> onUnitUpdated;
    // A movement written on its own, after its commit; it was queued in its transaction.
    Slot<StockMovement> onStockMovementCreated;

    // A change of an item's units or stock: the stock slot, then the item's update (which queues
    // the item with its units for the cloud).
    void notifyStockChanged(const Item& item) const;

    // Fires a slot when it is set. The slot's own failure is the slot's business: it is printed
    // and never reaches the table service that fired it, whose write is already done.
    template <typename SlotT, typename... Args>
    static void fire(const SlotT& slot, const Args&... args) {
        if (!slot) return;
        try {
            slot(args...);
        } catch (const std::exception& e) {
            reportSlotFailure(e.what());
        }
    }

    // Console-only reports of refused writes; the user sees nothing from them.
    void notifyValidationError(const QString& table, const QString& recordId, const QString& message) const;
    void notifyBusinessLogicError(const QString& message) const;

    // Screen refresh callbacks. Registering the same callback twice calls it twice; each
    // registration has its own handle, and unregistering a handle removes that registration.
    using UiCallback = std::function<void()>;
    using UiCallbackHandle = quint64;
    UiCallbackHandle registerUIUpdateCallback(const QString& table, UiCallback callback);
    void unregisterUIUpdateCallback(const QString& table, UiCallbackHandle handle);
    // Runs the table's callbacks in registration order; one that throws is printed and the
    // rest still run.
    void notifyUIUpdate(const QString& table) const;

private:
    friend class ListenerErrorCapture;
    static void reportSlotFailure(const char* what);
    mutable class ListenerErrorCapture* _capture = nullptr;

    struct Registration {
        UiCallbackHandle handle;
        UiCallback callback;
    };
    QHash<QString, std::vector<Registration>> _uiCallbacks;
    UiCallbackHandle _nextHandle = 1;
};

// Keeps the refusal texts (validation and business-rule errors) that the table services report
// while it lives, so that the screen making one call can show the store's own reason. Captures
// nest: the innermost one takes the texts.
class ListenerErrorCapture {
public:
    explicit ListenerErrorCapture(const DatabaseListener& listener);
    ~ListenerErrorCapture();
    ListenerErrorCapture(const ListenerErrorCapture&) = delete;
    ListenerErrorCapture& operator=(const ListenerErrorCapture&) = delete;

    const QStringList& messages() const { return _messages; }
    bool isEmpty() const { return _messages.isEmpty(); }
    // The last refusal, or an empty text.
    QString last() const { return _messages.isEmpty() ? QString() : _messages.last(); }

private:
    friend class DatabaseListener;
    const DatabaseListener& _listener;
    ListenerErrorCapture* _outer;
    QStringList _messages;
};

}  // namespace korvi
