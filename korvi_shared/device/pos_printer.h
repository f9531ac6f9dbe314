#pragma once
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// A printer configured on this installation; device-local, never synchronised.
struct PosPrinter {
    std::optional<QString> id;
    QString name;
    QString address;  // the operating system's printer that prints for it
    QString type;     // "A4" gets the page layouts, anything else the 80 mm ones
    QString kind = QStringLiteral("escpos_bt");
    bool isPrimary = false;
    QStringList categories;  // categories printed as kitchen tickets
    std::optional<QString> templateId;
    std::optional<QString> dmMode;
    std::optional<QString> arabicMode;
    std::optional<double> marginTopMm;
    std::optional<double> marginRightMm;
    std::optional<double> marginBottomMm;
    std::optional<double> marginLeftMm;

    Json toMap() const;
    static PosPrinter fromMap(const Json& m);
    // The JSON text of toMap().
    QString toString() const;
};

}  // namespace korvi
