/*
 * Supplies the start-up frame with its step marks, language list, version and contacts, and copies
 * text on request. The functions are static and keep no state.
 */
#include "korvi_pos/screens/startup/ceremony_frame.h"

#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/utils/app_version.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#ifndef KORVI_SUPPORT_EMAIL
// Used only when the build defines no value; a build's value must be a string literal.
#define KORVI_SUPPORT_EMAIL ""
#endif
#ifndef KORVI_SUPPORT_PHONE
#define KORVI_SUPPORT_PHONE ""
#endif

namespace korvi {

QString CeremonyFrame::pipState(int index, int current) {
    if (index < current) return QStringLiteral("done");
    if (index == current) return QStringLiteral("current");
    return QStringLiteral("todo");
}

QVariantList CeremonyFrame::languages() {
    auto entry = [](const char* code, const char* label) {
        // Labels hold non-Latin scripts and need UTF-8 decoding; the codes are plain ASCII.
        return QVariantMap{{QStringLiteral("code"), QString::fromLatin1(code)}, {QStringLiteral("label"), QString::fromUtf8(label)}};
    };
    return {entry("ar", "العربية"), entry("en", "English"), entry("ur", "اردو"), entry("tr", "Türkçe"), entry("bn", "বাংলা")};
}

QString CeremonyFrame::version() { return AppVersion::version; }
QString CeremonyFrame::supportEmail() { return QString::fromUtf8(KORVI_SUPPORT_EMAIL).trimmed(); }
QString CeremonyFrame::supportPhone() { return QString::fromUtf8(KORVI_SUPPORT_PHONE).trimmed(); }

void CeremonyFrame::copy(const QString& value, const QString& notice) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(value);
    if (MessageBarModel* bar = rootMessageBar()) bar->show(notice, QStringLiteral("success"), 2000);
}

}  // namespace korvi
