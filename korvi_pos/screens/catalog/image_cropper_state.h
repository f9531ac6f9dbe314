#pragma once
// The image cropper: a square cut out of a picked picture, saved at the picture's own resolution
// as a new PNG in the application-support folder. The picked file is only read; the PNG is
// written whole or not at all.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

namespace korvi {

class ImageCropperState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QUrl sourceUrl READ sourceUrl NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int imageWidth READ imageWidth NOTIFY changed)
    Q_PROPERTY(int imageHeight READ imageHeight NOTIFY changed)
    // The square selection in image pixels.
    Q_PROPERTY(QRect selection READ selection NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    static constexpr int kMinimumSide = 100;

    explicit ImageCropperState(QObject* parent = nullptr);

    QString source() const { return _source; }
    // Reads the picture and selects its centre: 10 % to 90 % of each side, made square.
    void setSource(const QString& path);
    QUrl sourceUrl() const { return _source.isEmpty() ? QUrl() : QUrl::fromLocalFile(_source); }
    bool loaded() const { return !_image.isNull(); }
    int imageWidth() const { return _image.width(); }
    int imageHeight() const { return _image.height(); }
    QRect selection() const { return _selection; }
    bool saving() const { return _saving; }
    QString error() const { return _error; }

    // Moves the selection by image pixels, kept inside the picture.
    Q_INVOKABLE void moveSelection(int dx, int dy);
    // A new side for the square, kept between the minimum (or the picture's short side when
    // smaller) and what fits from the selection's corner.
    Q_INVOKABLE void resizeSelection(int side);
    // The saved file's path, or an empty text (and `error`) when nothing could be written.
    Q_INVOKABLE QString save();

Q_SIGNALS:
    void changed();

private:
    int minimumSide() const;

    QString _source;
    QImage _image;
    QRect _selection;
    bool _saving = false;
    QString _error;
};

}  // namespace korvi
