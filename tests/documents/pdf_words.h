#pragma once
// Words of a written PDF with their boxes (pdftotext -bbox), to check where and how large text prints.
#include "tests/documents/pdf_probe.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>
#include <cmath>

namespace korvi::test {

struct PdfWord {
    QString text;  // normalised
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int page = 0;
    double height() const { return y1 - y0; }
};

inline QVector<PdfWord> pdfWords(const QString& path) {
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> out;
    int page = -1;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        t.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        out.push_back({normalisedText(t), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble(), page});
    }
    return out;
}

inline const PdfWord* findWord(const QVector<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Whether the phrase's words print and read in their order somewhere: each next word right of the
// one before on its line, or first on a line below it. Empty when so, else what is wrong.
inline QString readsInOrder(const QVector<PdfWord>& words, const QString& phrase) {
    const QStringList parts = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    const auto next = [&](const PdfWord& before, const QString& text) -> const PdfWord* {
        const PdfWord* best = nullptr;
        for (const PdfWord& w : words) {
            if (w.text != text || w.page != before.page) continue;
            const bool sameLine = std::fabs(w.y0 - before.y0) < 2;
            if (sameLine && w.x0 > before.x0 && (!best || std::fabs(best->y0 - before.y0) >= 2 || w.x0 < best->x0)) best = &w;
            else if (!sameLine && w.y0 > before.y0 && (!best || (std::fabs(best->y0 - before.y0) >= 2 && w.y0 < best->y0)))
                best = &w;
        }
        return best;
    };
    bool anyStart = false;
    for (const PdfWord& start : words) {
        if (start.text != parts.first()) continue;
        anyStart = true;
        const PdfWord* at = &start;
        for (int i = 1; i < parts.size() && at; ++i) at = next(*at, parts[i]);
        if (at) return {};
    }
    return anyStart ? QStringLiteral("\"%1\" does not read in order").arg(phrase)
                    : QStringLiteral("\"%1\" not printed as a word").arg(parts.first());
}

}  // namespace korvi::test
