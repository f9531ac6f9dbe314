/*
 * Holds one decoded picture with a square selection in its pixel coordinates, and writes the
 * selected part to a new file. setSource() replaces both, and moving or resizing keeps the square
 * inside the picture. save() cuts from the decoded image, so the picked file is not read a second
 * time.
 */
#include "korvi_pos/screens/catalog/image_cropper_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"

#include <QImageReader>
#include <QSaveFile>

#include <algorithm>

namespace korvi {

ImageCropperState::ImageCropperState(QObject* parent) : QObject(parent) {}

int ImageCropperState::minimumSide() const {
    // A picture of 80 by 300 lowers the minimum to 80, which keeps the square able to fit.
    return std::min({kMinimumSide, _image.width(), _image.height()});
}

void ImageCropperState::setSource(const QString& path) {
    _source = path;
    _error.clear();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    _image = reader.read();
    if (_image.isNull()) {
        _selection = QRect();
    } else {
        const int w = _image.width();
        const int h = _image.height();
        // For 1000 by 600 the side is min(800, 480) = 480, placed at (260, 60).
        const int side = std::max(minimumSide(), std::min(w * 8 / 10, h * 8 / 10));
        _selection = QRect((w - side) / 2, (h - side) / 2, side, side);
    }
    Q_EMIT changed();
}

void ImageCropperState::moveSelection(int dx, int dy) {
    if (!loaded()) return;
    const int x = std::clamp(_selection.x() + dx, 0, _image.width() - _selection.width());
    const int y = std::clamp(_selection.y() + dy, 0, _image.height() - _selection.height());
    _selection.moveTo(x, y);
    Q_EMIT changed();
}

void ImageCropperState::resizeSelection(int side) {
    if (!loaded()) return;
    // The top left corner stays put, so the room depends on it: from (260, 60) in 1000 by 600 it
    // is min(740, 540) = 540.
    const int fits = std::min(_image.width() - _selection.x(), _image.height() - _selection.y());
    side = std::clamp(side, minimumSide(), std::max(minimumSide(), fits));
    _selection.setSize(QSize(side, side));
    Q_EMIT changed();
}

QString ImageCropperState::save() {
    if (_saving) return {};
    _saving = true;
    _error.clear();
    Q_EMIT changed();
    QString written;
    const QString target = platform::appSupportFile(BsonId::generate() + QStringLiteral(".png"));
    QString failure;
    if (!loaded()) {
        failure = QStringLiteral("the picture could not be read: ") + _source;
    } else {
        QSaveFile file(target);
        const QImage cut = _image.copy(_selection);
        // QSaveFile puts the target in place only on commit(); a failure before that leaves no
        // partial PNG.
        if (!file.open(QIODevice::WriteOnly) || !cut.save(&file, "PNG") || !file.commit())
            failure = QStringLiteral("writing %1 failed: %2").arg(target, file.errorString());
        else
            written = target;
    }
    if (!failure.isEmpty()) {
        appLogError(QStringLiteral("imageCropper"), failure);
        _error = logicText("errorSaving", QStringLiteral("Error saving"));
    }
    _saving = false;
    Q_EMIT changed();
    return written;
}

}  // namespace korvi
