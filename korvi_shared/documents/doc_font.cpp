/*
 * Loads document fonts into Qt and builds the QFont objects that text is measured and drawn with.
 * fromFile reads the bytes and passes them to fromBytes, which registers new content and copies
 * family, weight and style into a DocFont. font() then turns those three into a QFont of the
 * wanted size, with a bundled Latin face behind it. The registry and the fallback names are
 * static, so they last as long as the process.
 */
#include "korvi_shared/documents/doc_font.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <stdexcept>

namespace korvi::doc {
namespace {

struct Registered {
    QString family;
    int weight;
    QFont::Style style;
};

QHash<QByteArray, Registered>& registry() {
    static QHash<QByteArray, Registered> map;
    return map;
}

// The bundled Latin face of the given weight: the brackets, "%", "/", "+" and dashes that an
// Arabic face lacks come from it, never from whatever the machine has installed.
QString fallbackFamily(int weight) {
    // Loaded on first use and then kept. If the face cannot be loaded the name stays empty, and
    // font() leaves the fallback out.
    static const QString regular = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/NotoSans-Regular.ttf"));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    static const QString bold = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/NotoSans-Bold.ttf"));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return weight >= QFont::DemiBold ? bold : regular;
}

}  // namespace

DocFont DocFont::fromBytes(const QByteArray& bytes) {
    // The key is a hash of the content, so the same face read from two paths is registered once.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    auto& map = registry();
    auto it = map.constFind(key);
    if (it == map.constEnd()) {
        const QRawFont raw(bytes, 12.0);
        const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        // Throwing before the insert keeps bad bytes out of the registry, so a later call tries
        // them afresh.
        if (!raw.isValid() || families.isEmpty()) throw std::runtime_error("document font cannot be read");
        it = map.insert(key, Registered{families.first(), raw.weight(), raw.style()});
    }
    DocFont f;
    f._family = it->family;
    f._weight = it->weight;
    f._style = it->style;
    return f;
}

DocFont DocFont::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("document font missing: " + path.toStdString());
    return fromBytes(file.readAll());
}

QFont DocFont::font(double pointSize) const {
    QFont f(_family);
    if (const QString fallback = fallbackFamily(_weight); !fallback.isEmpty() && fallback != _family)
        f.setFamilies({_family, fallback});
    f.setWeight(QFont::Weight(_weight));
    f.setStyle(_style);
    f.setPointSizeF(pointSize);
    // Unhinted outlines give fractional advances, so measured and printed widths agree.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QPaintDevice* measureDevice() {
    static QImage* image = [] {
        auto* img = new QImage(4, 4, QImage::Format_ARGB32);
        // Qt wants dots per metre: 72 / 0.0254 = 2834.6, rounded to 2835, which is 72.009 per
        // inch.
        const int dpm = qRound(kDocDpi / 0.0254);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

}  // namespace korvi::doc
