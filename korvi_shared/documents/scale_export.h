#pragma once
// Hands the catalog's scale articles to label-printing scales: the TXP file set, one TMS file in
// a "JHSCALE" folder, a PLU list PDF, and the in-store weight barcode of a PLU. Nothing here
// touches the database; errors (a folder or file that cannot be written) are thrown to the caller.
#include "korvi_shared/catalog/item_unit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace korvi {

// One scale unit of an item, as the products-for-scales screen collects them.
struct ScaleUnitRecord {
    QString itemName;
    ItemUnit unit;
};

// The files written, in order, and the records left out because their PLU is not a number
// (written as PLU 0 they would overwrite one another on the scale).
struct ScaleExportResult {
    QStringList files;
    QVector<ScaleUnitRecord> skipped;
};

class ScaleExport {
public:
    // products.TXP, .REB, .INFO, .MSG, .RSC and .RSN in `folder`, in that order.
    static ScaleExportResult exportTXP(const QVector<ScaleUnitRecord>& records, const QString& folder);
    // `folder`/JHSCALE/A_xxx.TMS.
    static ScaleExportResult exportTMS(const QVector<ScaleUnitRecord>& records, const QString& folder,
                                       const QString& shopName);
    // "scale_plu_list.pdf" in the account's private passing-files folder (0600), 30 records a
    // page; returns its path.
    static QString exportToPdf(const QVector<ScaleUnitRecord>& records, const QByteArray& font);
    static QByteArray buildPluListPdf(const QVector<ScaleUnitRecord>& records, const QByteArray& font);
    // "20", the five-digit PLU, a zero weight and the EAN-13 check digit; empty for a PLU holding
    // anything but digits.
    static QString buildScaleBarcode(const QString& plu);

    // The PLU as a number; none when absent or not made of digits.
    static std::optional<qint64> pluNumber(const std::optional<QString>& pluCode);
    static QString _formatPrice(double price);
    static int _ean13CheckDigit(const QString& twelveDigits);
    static QString _genTXP(const QVector<ScaleUnitRecord>& records);
    static QString _genREB(const QVector<ScaleUnitRecord>& records);
    static QString _genRSC();
    static QString _genRSN(const QDateTime& now);
    static QString _tmsHeader();
    static QString _genTMSItem(const ScaleUnitRecord& record);
    static QString _tmsFooter(const QString& shopName);
};

}  // namespace korvi
