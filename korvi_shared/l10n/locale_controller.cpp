/*
 * Keeps the chosen code, the language in force and what the views show in step. Both init and
 * setLocale set _chosen, resolve it into _language and then apply the result to the layout
 * direction, the toolkit translator and the engines that install has registered. The terminal flag
 * and the system language source are read only while resolving, so set them before init.
 */
#include "korvi_shared/l10n/locale_controller.h"

#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/language_resolution.h"
#include "korvi_shared/l10n/s_qml.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTranslator>

namespace korvi {
namespace {
const QString kLocaleKey = QStringLiteral("locale");
}

LocaleController::LocaleController(LocalShared* settings, QObject* parent)
    : QObject(parent), _settings(settings), _systemLanguages([] { return QLocale::system().uiLanguages(); }) {}

LocaleController::~LocaleController() {
    if (_toolkitTranslator) QCoreApplication::removeTranslator(_toolkitTranslator.get());
}

LocaleController& LocaleController::instance() {
    // Never deleted, so its destructor does not run during static teardown, when the application
    // object may be gone.
    static auto* controller = new LocaleController();
    return *controller;
}

LocalShared& LocaleController::settings() const { return _settings ? *_settings : LocalShared::getInstance(); }

void LocaleController::setSystemLanguagesSource(std::function<QStringList()> source) {
    _systemLanguages = std::move(source);
}

void LocaleController::setTerminalApp(bool terminal) { _terminal = terminal; }

void LocaleController::init() {
    _chosen = settings().getString(kLocaleKey);
    resolve();
    apply();
}

Qt::LayoutDirection LocaleController::layoutDirection() const {
    return rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void LocaleController::resolve() {
    _language = _terminal ? resolveTerminalLanguage(_chosen)
                          : resolveLanguage(_chosen, _systemLanguages ? _systemLanguages() : QStringList());
}

SQml* LocaleController::sQml(SLanguage language) {
    // A reference to the array slot, so the assignment below fills the cache. A table outlives a
    // language switch, as this object is its parent.
    SQml*& table = _tables[static_cast<int>(language)];
    if (!table) table = new SQml(language, this);
    return table;
}

void LocaleController::setLocale(const QString& code) {
    // A failed write keeps the choice in memory for this run; the store logs the failure.
    settings().setString(kLocaleKey, code);
    _chosen = code;
    resolve();
    apply();
    // Emitted last, so that handlers read the new language and direction.
    Q_EMIT localeChanged();
}

bool LocaleController::chooseLanguage(const QString& code) {
    // Compares with the language in force, not the chosen code: picking the fallback language
    // while nothing is chosen stores nothing.
    if (code == locale()) return false;
    setLocale(code);
    return true;
}

QString LocaleController::ltr(const QString& run) { return isolateLeftToRight(run); }

QString LocaleController::isolate(const QString& run) { return isolateRun(run); }

QString LocaleController::line(const QString& line, const QString& figure) const {
    // The figure gets its own marks before the whole line is wrapped, which nests its
    // left-to-right run inside the line's direction.
    return embedLine(QString(line).replace(QStringLiteral("%1"), embedLeftToRight(figure)), rightToLeft());
}

void LocaleController::install(QQmlEngine* engine) {
    if (!engine) return;
    if (!_engines.contains(engine)) _engines.append(engine);
    engine->rootContext()->setContextProperty(QStringLiteral("Lang"), this);
    engine->rootContext()->setContextProperty(QStringLiteral("S"), sQml(_language));
}

// Swapping the `S` object re-evaluates every binding that reads it, so open views redraw at once.
void LocaleController::apply() {
    // The cast gives null under a plain QCoreApplication, which has no layout direction to set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(layoutDirection());

    // The toolkit's own texts (standard buttons and the like) in the same language, where Qt ships them.
    if (_toolkitTranslator) QCoreApplication::removeTranslator(_toolkitTranslator.get());
    _toolkitTranslator = std::make_unique<QTranslator>();
    const bool loaded = _toolkitTranslator->load(QStringLiteral("qt_") + locale(),
                                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // A translator that failed to load is dropped, so a non-null pointer means an installed one.
    if (loaded) QCoreApplication::installTranslator(_toolkitTranslator.get());
    else _toolkitTranslator.reset();

    SQml* table = sQml(_language);
    // A destroyed engine leaves a null QPointer, which must go before the loop dereferences it.
    _engines.removeAll(nullptr);
    for (const QPointer<QQmlEngine>& engine : std::as_const(_engines)) {
        engine->rootContext()->setContextProperty(QStringLiteral("S"), table);
        engine->retranslate();
    }
}

}  // namespace korvi
