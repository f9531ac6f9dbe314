#pragma once
// The rules of the start-up screens' two-panel frame (CeremonyScaffold.qml): split or stacked,
// the shop line, the languages offered, the step trail, the version and the support contacts.
#include <QObject>
#include <QString>
#include <QVariantList>

namespace korvi {

class CeremonyFrame : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString supportPhone READ supportPhone CONSTANT)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
public:
    static constexpr double kSplitWidth = 900;

    using QObject::QObject;

    Q_INVOKABLE static bool isSplit(double width) { return width >= kSplitWidth; }
    // The shop name as shown: trimmed; empty hides the line.
    Q_INVOKABLE static QString shopLine(const QString& name) { return name.trimmed(); }
    // A pip's look for index i at current step c: "done", "current" or "todo".
    Q_INVOKABLE static QString pipState(int index, int current);
    // Whether the trail is shown: both a step and a count.
    Q_INVOKABLE static bool showsTrail(int step, int count) { return step > 0 && count > 0; }

    // "ar" "العربية", "en" "English", "ur" "اردو", "tr" "Türkçe", "bn" "বাংলা", in that order.
    static QVariantList languages();
    static QString version();
    // Build settings; empty hides the chip.
    static QString supportEmail();
    static QString supportPhone();

    // Puts `value` on the clipboard and shows `notice` (the view's "<label> copied to clipboard",
    // in the language it shows) as a success message for 2 s.
    Q_INVOKABLE static void copy(const QString& value, const QString& notice);
};

}  // namespace korvi
