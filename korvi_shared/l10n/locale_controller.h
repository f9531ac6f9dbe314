#pragma once
#include "korvi_shared/l10n/s.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QTranslator;

namespace korvi {

class LocalShared;
class SQml;

// The language state: the code the user chose (stored under "locale" in store.bl), the language
// in force that follows from it, and the string table and text direction that go with it. The
// central application state owns or forwards to the process-wide instance; QML sees it as
// `Lang` and the table in force as `S`.
class LocaleController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QString chosenLocale READ chosenLocaleText NOTIFY localeChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY localeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY localeChanged)
    // Letter-spacing is for scripts whose letters stand apart; never for these.
    Q_PROPERTY(bool joinedScript READ joinedScript NOTIFY localeChanged)
public:
    // `settings` null: the process-wide store.bl.
    explicit LocaleController(LocalShared* settings = nullptr, QObject* parent = nullptr);
    ~LocaleController() override;

    static LocaleController& instance();

    // The operating system's preferred languages, most preferred first; by default the
    // system locale's interface languages.
    void setSystemLanguagesSource(std::function<QStringList()> source);
    // The terminal application ignores the operating system's languages.
    void setTerminalApp(bool terminal);
    bool isTerminalApp() const { return _terminal; }

    // Reads the stored choice ("locale") and resolves the language in force.
    void init();

    std::optional<QString> chosenLocale() const { return _chosen; }
    QString chosenLocaleText() const { return _chosen.value_or(QString()); }
    SLanguage language() const { return _language; }
    QString locale() const { return languageCode(_language); }
    Qt::LayoutDirection layoutDirection() const;
    bool rightToLeft() const { return isRightToLeft(_language); }
    bool joinedScript() const { return hasJoinedScript(_language); }

    // The table in force, for C++ callers, and as QML sees it.
    S s() const { return S(_language); }
    SQml* sQml(SLanguage language);

    // Stores `code` under "locale" (any code, kept unchanged), makes it the chosen language and
    // redraws every installed view in the language that follows, text direction included.
    Q_INVOKABLE void setLocale(const QString& code);
    // A chooser's pick: does nothing (no write, no redraw) when `code` is the language already
    // in force; otherwise setLocale. True when the language was set.
    Q_INVOKABLE bool chooseLanguage(const QString& code);

    // For views composing a line around an amount, date or code (`ltr`) or a name in either
    // script (`isolate`): the run keeps its order and the brackets around it their sides.
    Q_INVOKABLE static QString ltr(const QString& run);
    Q_INVOKABLE static QString isolate(const QString& run);
    // A composed line with brackets or amounts: laid out in the interface's direction, the
    // amount `figure` (already in `line` as "%1") kept left to right.
    Q_INVOKABLE QString line(const QString& line, const QString& figure) const;

    // Exposes `Lang` and `S` to the engine's views and keeps `S` current there.
    void install(QQmlEngine* engine);

Q_SIGNALS:
    void localeChanged();

private:
    void resolve();
    void apply();
    LocalShared& settings() const;

    LocalShared* _settings;
    std::function<QStringList()> _systemLanguages;
    bool _terminal = false;
    std::optional<QString> _chosen;
    SLanguage _language = SLanguage::Arabic;
    std::array<SQml*, kSLanguageCount> _tables{};
    QList<QPointer<QQmlEngine>> _engines;
    std::unique_ptr<QTranslator> _toolkitTranslator;
};

}  // namespace korvi
