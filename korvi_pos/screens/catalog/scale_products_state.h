#pragma once
// The products-for-scales screen: stock items a page at a time (in SQL) with all their units, each with
// its scale switch and PLU code, the number of scale units, the PLU proposed next and the
// exports to scale files and to a PLU list. A switch or a saved code changes its row in place.
#include "korvi_shared/documents/scale_export.h"
#include "korvi_shared/catalog/item_helper.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>

#include <functional>

namespace korvi {

class AppProvider;

class ScaleProductsState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // [{unitId, itemName, unitName, serialNo, isScale, pluCode, scaleBarcode, shaded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(qint64 scaleUnitCount READ scaleUnitCount NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    // Items a page, each with all its units.
    static constexpr int kPageSize = 25;
    // Opens a written PDF in the system's viewer; the default asks QDesktopServices.
    using PdfOpener = std::function<bool(const QString& path)>;

    explicit ScaleProductsState(QObject* parent = nullptr);
    ScaleProductsState(AppProvider& app, QObject* parent = nullptr);

    void setPdfOpener(PdfOpener opener) { _openPdf = std::move(opener); }

    QString search() const { return _search; }
    void setSearch(const QString& text);
    QVariantList rows() const { return _rows; }
    int page() const { return _page; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    int pageSize() const { return kPageSize; }
    bool loading() const { return _loading; }
    qint64 scaleUnitCount() const { return _scaleUnitCount; }
    QString loadError() const { return _loadError; }

    Q_INVOKABLE void loadData();
    Q_INVOKABLE void choosePage(int page);
    // The PLU proposed for a unit that becomes a scale unit ("00001" first); empty when none is free.
    Q_INVOKABLE QString nextPluCode();
    // True when stored. Switching on gives a unit without a code the next one; off clears it.
    Q_INVOKABLE bool toggleScaleItem(const QString& unitId, bool on);
    // True when stored; an empty text clears the code. A code that is not 1–99999 in digits, or
    // that another unit holds, is refused with a message.
    Q_INVOKABLE bool savePluCode(const QString& unitId, const QString& text);
    // Writes the scale files ("txp" or "tms") into `folder`; the message says what happened.
    Q_INVOKABLE bool exportToFolder(const QString& format, const QString& folder);
    // Writes the PLU list PDF and opens it.
    Q_INVOKABLE bool exportToPdf();
    // Whether anything would be exported (else the orange message is shown).
    Q_INVOKABLE bool hasExportRecords();

    static QVariantMap rowOf(const ScaleUnitRow& row, bool shaded, bool arabic);

Q_SIGNALS:
    // kind: "success", "warning" or "error".
    void notice(const QString& text, const QString& kind);

private:
    void loadPage(bool recount);
    bool storeUnit(const QString& unitId, const std::function<void(ItemUnit&)>& change);
    void refreshRow(const ItemUnit& unit);
    QVector<ScaleUnitRecord> exportRecords();

    PdfOpener _openPdf;
    QString _search;
    QVariantList _rows;
    int _page = 1;
    qint64 _total = 0;
    bool _loading = false;
    qint64 _scaleUnitCount = 0;
    QString _loadError;
};

}  // namespace korvi
