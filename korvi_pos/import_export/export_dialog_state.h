#pragma once
// The catalog export dialog: the counts to export, the file name and folder, and the export
// itself on a worker thread with its own connection.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_shared/models/export_metadata.h"

#include <optional>

class QThread;

namespace korvi {

class ExportDialogState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(qint64 categoriesCount READ categoriesCount NOTIFY changed)
    Q_PROPERTY(qint64 itemsCount READ itemsCount NOTIFY changed)
    Q_PROPERTY(qint64 itemUnitsCount READ itemUnitsCount NOTIFY changed)
    Q_PROPERTY(qint64 unitsCount READ unitsCount NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY changed)
    // Empty: the Documents folder.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
public:
    explicit ExportDialogState(QObject* parent = nullptr) : CatalogState(parent) {}
    explicit ExportDialogState(AppProvider& app, QObject* parent = nullptr) : CatalogState(app, parent) {}
    ~ExportDialogState() override;

    // Presets the name (catalog_YYYYMMDD) and counts what will be exported.
    Q_INVOKABLE void open();
    // False (and a notice) when the name is empty; else the export starts.
    Q_INVOKABLE bool exportCatalog();
    // The folder of the written file, opened by the desktop; no program is started by us.
    Q_INVOKABLE void openFolder(const QString& filePath) const;

    bool loading() const { return _loading; }
    bool exporting() const { return _exporting; }
    bool hasPreview() const { return _preview.has_value(); }
    qint64 categoriesCount() const { return _preview ? _preview->categoriesCount : 0; }
    qint64 itemsCount() const { return _preview ? _preview->itemsCount : 0; }
    qint64 itemUnitsCount() const { return _preview ? _preview->itemUnitsCount : 0; }
    qint64 unitsCount() const { return _preview ? _preview->unitsCount : 0; }
    QString fileName() const { return _fileName; }
    void setFileName(const QString& name);
    QString folder() const { return _folder; }
    void setFolder(const QString& folder);
    QString errorText() const { return _errorText; }
    bool canExport() const { return !_exporting && _preview.has_value(); }

Q_SIGNALS:
    // The dialog closes; the page shows "Export Successful" with the path.
    void exported(const QString& filePath);
    void notice(const QString& text, const QString& kind);

private:
    bool _loading = true;
    bool _exporting = false;
    std::optional<ExportMetadata> _preview;
    QString _fileName;
    QString _folder;
    QString _errorText;
    QThread* _worker = nullptr;
};

}  // namespace korvi
