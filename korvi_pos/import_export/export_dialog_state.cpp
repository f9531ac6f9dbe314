#include "korvi_pos/import_export/export_dialog_state.h"

#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <memory>

namespace korvi {

ExportDialogState::~ExportDialogState() {
    // Closing the dialog does not stop the export: the file is still written.
    if (_worker) _worker->wait();
}

void ExportDialogState::open() {
    _fileName = ExportService::defaultFileName(QDate::currentDate());
    _errorText.clear();
    _preview.reset();
    _loading = true;
    if (const DatabaseService* db = database()) {
        try {
            _preview = ExportService(db->database().path()).getExportPreview();
        } catch (const std::exception& e) {
            _errorText = kpos::failureText(e);
        }
    }
    _loading = false;
    Q_EMIT changed();
}

void ExportDialogState::setFileName(const QString& name) {
    if (name == _fileName) return;
    _fileName = name;
    Q_EMIT changed();
}

void ExportDialogState::setFolder(const QString& folder) {
    if (folder == _folder) return;
    _folder = folder;
    Q_EMIT changed();
}

bool ExportDialogState::exportCatalog() {
    if (!canExport()) return false;
    if (_fileName.isEmpty()) {
        Q_EMIT notice(logicText("exportPleaseEnterFileName", QStringLiteral("Please enter a file name")), QStringLiteral("warning"));
        return false;
    }
    const DatabaseService* db = database();
    if (!db) return false;
    _exporting = true;
    _errorText.clear();
    Q_EMIT changed();
    const QString dbPath = db->database().path();
    const std::optional<QString> folder = _folder.isEmpty() ? std::nullopt : std::optional(_folder);
    const QString name = _fileName;
    auto written = std::make_shared<QString>();
    auto failure = std::make_shared<QString>();
    _worker = QThread::create([=] {
        try {
            *written = ExportService(dbPath).exportCatalog(folder, name);
        } catch (const std::exception& e) {
            *failure = kpos::failureText(e);
        }
    });
    connect(_worker, &QThread::finished, this, [this, written, failure] {
        _worker->deleteLater();
        _worker = nullptr;
        _exporting = false;
        _errorText = *failure;
        Q_EMIT changed();
        if (failure->isEmpty()) Q_EMIT exported(*written);
    });
    _worker->start();
    return true;
}

void ExportDialogState::openFolder(const QString& filePath) const {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

}  // namespace korvi
