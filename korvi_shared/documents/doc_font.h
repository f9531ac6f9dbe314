#pragma once
#include <QByteArray>
#include <QFont>
#include <QString>

class QPaintDevice;

namespace korvi::doc {

// One bundled TrueType face serving every style of a document. Registered once per distinct
// byte content; asking for its own weight and style keeps Qt from picking a sibling face of
// the same family or synthesising bold.
class DocFont {
public:
    // Throws std::runtime_error when the bytes are not a font Qt can load.
    static DocFont fromBytes(const QByteArray& bytes);
    // A face from the resources or the file system (":/assets/fonts/NotoSansArabic-Bold.ttf").
    static DocFont fromFile(const QString& path);

    QFont font(double pointSize) const;
    QString family() const { return _family; }

private:
    QString _family;
    int _weight = QFont::Normal;
    QFont::Style _style = QFont::StyleNormal;
};

// Layout and painting both run at 72 units per inch, so one unit is one PDF point.
QPaintDevice* measureDevice();
constexpr double kDocDpi = 72.0;

}  // namespace korvi::doc
