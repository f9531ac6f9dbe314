#pragma once
// Settings records of the register kept as JSON text in store.bl rather than in tables.
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace korvi {

class LocalShared;

// The register's invoice options, stored under "invoiceOptions". Replaced whole on a change.
struct InvoiceOptionsDetails {
    static constexpr const char* kSettingsKey = "invoiceOptions";

    bool addService = false;
    qint64 orderNoCounter = 1;
    bool orderNoEnabled = false;
    bool fastSellMode = false;
    std::vector<double> quickPresets;
    bool categorizedLayout = true;
    bool globalDiscountEnabled = false;
    double globalDiscountPercent = 0;
    QStringList globalDiscountCategoryIds;
    bool kitchenPrintEnabled = true;

    Json toMap() const;
    // Exactly the text stored under "invoiceOptions".
    QString toString() const;
    static InvoiceOptionsDetails fromMap(const Json& m);
    // Decodes the stored JSON text first; text that is not a JSON object fails.
    static InvoiceOptionsDetails fromString(const QString& text);

    // The stored options, or the defaults when none are stored. A stored value that cannot be
    // read is logged and the defaults are used, so that a damaged setting never stops the start.
    static InvoiceOptionsDetails load(const LocalShared& store);
    // Stores toString() under "invoiceOptions"; false when the file could not be written.
    bool save(LocalShared& store) const;
};

// One quick-sale amount of a QuickAccess set.
struct QuickOption {
    double price = 0;

    Json toMap() const;
    static QuickOption fromMap(const Json& m);
};

// A named set of quick-sale amounts. The "quickAccess" setting holds a JSON array of texts,
// each the toString() of one set.
struct QuickAccess {
    static constexpr const char* kSettingsKey = "quickAccess";

    QString name;
    std::vector<QuickOption> options;
    bool openPrice = false;

    Json toMap() const;
    QString toString() const;
    static QuickAccess fromMap(const Json& m);

    // The sets stored under "quickAccess"; none when the key is absent. A damaged value is
    // logged and gives no sets.
    static std::vector<QuickAccess> loadAll(const LocalShared& store);
};

}  // namespace korvi
