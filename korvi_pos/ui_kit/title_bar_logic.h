#pragma once
// The title bar's rules: its height, when the back button shows, what close does, the wordmark,
// the version chip, the clock and the language menu; also the logout card's width.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace korvi {

struct Wordmark {
    QString first;  // large and bold
    QString rest;   // the other words, as shown (upper-cased in a left-to-right language)
    bool operator==(const Wordmark&) const = default;
};

class TitleBarLogic : public QObject {
    Q_OBJECT
public:
    static constexpr double kCaptionHeight = 38;
    static constexpr double kStripHeight = 40;
    // "yyyy-MM-dd  hh:mm a" with an upper-case AM/PM marker (Qt writes "AP" for it).
    static constexpr const char* kClockPattern = "yyyy-MM-dd  hh:mm AP";

    using QObject::QObject;

    Q_INVOKABLE static double barHeight(bool showInfoStrip);
    Q_INVOKABLE static bool showsBackButton(const QString& name, bool isPushedPage);
    Q_INVOKABLE static bool showsLogout(bool showInfoStrip, bool showLogout) { return showInfoStrip && showLogout; }
    // "pop" on a pushed page, "quit" otherwise.
    Q_INVOKABLE static QString closeAction(bool isPushedPage);
    Q_INVOKABLE static QString versionText(const QString& version) { return QLatin1Char('v') + version; }
    static Wordmark wordmark(const QString& appName, bool rightToLeft);
    Q_INVOKABLE static QVariantMap wordmarkParts(const QString& appName, bool rightToLeft);
    Q_INVOKABLE static QString userLabel(const QString& userName);
    static QString clockText(const QDateTime& at);
    Q_INVOKABLE static QString clockNow() { return clockText(QDateTime::currentDateTime()); }
    // Milliseconds until the minute shown by the clock changes.
    Q_INVOKABLE static int msToNextMinute();

    // The language menu: [{code, label, family}] in menu order, each label to be set in its own
    // language's face (a face without its letters has the text shaped badly and a warning printed);
    // a code outside the table reads Arabic.
    Q_INVOKABLE static QVariantList languages();
    Q_INVOKABLE static QString languageLabel(const QString& code);
    // Whether choosing `chosen` while `current` is in force changes the language.
    Q_INVOKABLE static bool changesLanguage(const QString& current, const QString& chosen) { return chosen != current; }

    // The logout confirmation's card width in a window `windowWidth` wide.
    Q_INVOKABLE static double logoutCardWidth(double windowWidth);

    // Ends the program through the event loop with exit code 0: the running write finishes and
    // the database closes as the program winds down.
    Q_INVOKABLE static void quitProgram();
};

}  // namespace korvi
