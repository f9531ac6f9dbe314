#pragma once
// The import preview: the waiting file's header, the conflict mode, and the import itself run on
// a worker thread with its own connection while the status and progress rise on the screen.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_pos/import_export/import_service.h"
#include "korvi_shared/models/export_metadata.h"
#include "korvi_shared/models/import_result.h"

#include <QVariantList>
#include <functional>
#include <optional>

namespace korvi {

// "2025-03-01 10:00": the header's local time as the screens show it.
QString importDateText(const DateTime& at);

// Reads the waiting file's header; the failure's text form, or empty.
// Reads the waiting file's header on a thread of its own (the whole file is read to check it)
// and hands the outcome to `done` on the owner's thread: an error text, or none and the header.
// Without a waiting file `done` runs at once; once the owner is gone it never runs.
using HeaderRead = std::function<void(const QString& error, const std::optional<ExportMetadata>& header)>;
void readPendingHeader(QObject* owner, const AppProvider* provider, HeaderRead done);

class ImportPreviewState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasHeader READ hasHeader NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    Q_PROPERTY(QString exportedOn READ exportedOn NOTIFY changed)
    Q_PROPERTY(qint64 categoriesCount READ categoriesCount NOTIFY changed)
    Q_PROPERTY(qint64 itemsCount READ itemsCount NOTIFY changed)
    Q_PROPERTY(qint64 itemUnitsCount READ itemUnitsCount NOTIFY changed)
    Q_PROPERTY(qint64 unitsCount READ unitsCount NOTIFY changed)
    // 0 skip, 1 replace, 2 keepBoth.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY changed)
    Q_PROPERTY(qint64 categoriesImported READ categoriesImported NOTIFY changed)
    Q_PROPERTY(qint64 itemsImported READ itemsImported NOTIFY changed)
    Q_PROPERTY(qint64 itemUnitsImported READ itemUnitsImported NOTIFY changed)
    Q_PROPERTY(qint64 unitsImported READ unitsImported NOTIFY changed)
    Q_PROPERTY(qint64 duplicatesSkipped READ duplicatesSkipped NOTIFY changed)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY changed)
    Q_PROPERTY(QString resultError READ resultError NOTIFY changed)
    // Categories, items, item units, units: each [added, replaced, kept both, skipped].
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    // What the import left out and why, in the language in force.
    Q_PROPERTY(QStringList leftOut READ leftOut NOTIFY changed)
    // "3 item units were added without their barcodes", or empty when every added unit kept its own.
    Q_PROPERTY(QString unitsWithoutBarcode READ unitsWithoutBarcode NOTIFY changed)
public:
    explicit ImportPreviewState(QObject* parent = nullptr) : CatalogState(parent) {}
    explicit ImportPreviewState(AppProvider& app, QObject* parent = nullptr) : CatalogState(app, parent) {}
    ~ImportPreviewState() override;

    // Reads the waiting file's header (or notes that there is none).
    Q_INVOKABLE void load();
    Q_INVOKABLE void startImport();
    // Cancel and the error view's button: the waiting file is dropped, then home.
    Q_INVOKABLE void cancel();
    // The result's Done: home, the waiting file untouched.
    Q_INVOKABLE void done();

    bool loading() const { return _loading; }
    QString errorText() const { return _errorText; }
    bool hasHeader() const { return _header.has_value(); }
    QString shopName() const { return _header ? _header->shopName : QString(); }
    QString exportedOn() const { return _header ? importDateText(_header->exportedAt) : QString(); }
    qint64 categoriesCount() const { return _header ? _header->categoriesCount : 0; }
    qint64 itemsCount() const { return _header ? _header->itemsCount : 0; }
    qint64 itemUnitsCount() const { return _header ? _header->itemUnitsCount : 0; }
    qint64 unitsCount() const { return _header ? _header->unitsCount : 0; }
    int mode() const { return static_cast<int>(_mode); }
    void setMode(int mode);
    ConflictResolution conflictMode() const { return _mode; }
    bool importing() const { return _importing; }
    double progress() const { return _progress; }
    int percent() const { return static_cast<int>(_progress * 100); }
    QString status() const { return _status; }
    bool hasResult() const { return _result.has_value(); }
    const std::optional<ImportResult>& result() const { return _result; }
    bool succeeded() const { return _result && _result->succeeded; }
    qint64 categoriesImported() const { return _result ? _result->categoriesImported : 0; }
    qint64 itemsImported() const { return _result ? _result->itemsImported : 0; }
    qint64 itemUnitsImported() const { return _result ? _result->itemUnitsImported : 0; }
    qint64 unitsImported() const { return _result ? _result->unitsImported : 0; }
    qint64 duplicatesSkipped() const { return _result ? _result->skippedCount : 0; }
    int errorCount() const { return _result ? static_cast<int>(_result->messages.size()) : 0; }
    QString resultError() const;
    QVariantList summary() const;
    QStringList leftOut() const;
    QString unitsWithoutBarcode() const;

    static constexpr qsizetype kShownLeftOut = 50;

    // The paced steps' pause; tests shorten it.
    void setStepPauseMs(int ms) { _pauseMs = ms; }

Q_SIGNALS:
    void navigate(const QString& route);

private:
    void step(double progress, const QString& status);
    void runImport(const QString& path);
    void finish(const ImportResult& result);

    bool _loading = true;
    QString _errorText;
    std::optional<ExportMetadata> _header;
    ConflictResolution _mode = ConflictResolution::skip;
    bool _importing = false;
    double _progress = 0;
    QString _status;
    std::optional<ImportResult> _result;
    int _pauseMs = 300;
    QThread* _worker = nullptr;
};

}  // namespace korvi
