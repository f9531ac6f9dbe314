#pragma once
// Running print_relay and finding its output again on the CUPS PDF queue.
#include "tests/documents/pdf_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>
#include <utility>
#include <vector>

namespace korvi::test {

inline const QString& relayProgram() {
    static const QString path = QStringLiteral(KORVI_PROGRAM_DIR "/print_relay");
    return path;
}

using EnvList = std::vector<std::pair<const char*, const char*>>;

inline int runProcess(const QString& program, const QStringList& args, QByteArray* err = nullptr,
                      const EnvList& env = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [k, v] : env) e.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    p.setProcessEnvironment(e);
    p.start(program, args);
    if (!p.waitForFinished(120000)) return -100;
    if (err) *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline int runRelay(const QStringList& args, QByteArray* err = nullptr, const EnvList& env = {}) {
    return runProcess(relayProgram(), args, err, env);
}

// print_relay's exit code and its peak resident memory in kilobytes (GNU time's %M).
inline std::pair<int, long> runRelayMeasured(const QStringList& args, QByteArray* err) {
    const QString report = QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const int code = runProcess(QStringLiteral("/usr/bin/time"),
                                QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report,
                                            relayProgram()} + args,
                                err);
    QFile f(report);
    long kb = -1;
    if (f.open(QIODevice::ReadOnly)) kb = QString::fromLatin1(f.readAll()).trimmed().split(QLatin1Char('\n')).last().toLong();
    f.remove();
    return {code, kb};
}

inline bool cupsRunning() {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    return p.waitForFinished(10000) && p.readAllStandardOutput().contains("is running");
}

inline bool hasTestQueue() {
    if (!cupsRunning()) return false;
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("KorviPDF")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

inline QString uniqueName(const QString& what) {
    return QStringLiteral("korvi-") + what + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The file the CUPS PDF queue wrote for the document named `name` (its title is the file name).
inline QString printedFile(const QString& name, int waitMs) {
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            const QStringList hits = out.entryList({name + QStringLiteral("*")}, QDir::Files);
            if (!hits.isEmpty()) found = out.filePath(hits.first());
            return !found.isEmpty();
        },
        waitMs);
    return found;
}

// All pages' text, normalised, without layout.
inline QString pdfPlainText(const QString& path) {
    return normalisedText(runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
}

// A CUPS queue of the test's own, removed again when the test ends.
class TestQueue {
public:
    // `options` go to lpadmin as they are ("-o", "name=value").
    explicit TestQueue(const QString& deviceUri, const QStringList& options = {})
        : _name(QStringLiteral("KorviTest-") + QUuid::createUuid().toString(QUuid::Id128).left(10)) {
        _ok = runProcess(QStringLiteral("lpadmin"),
                         QStringList{QStringLiteral("-p"), _name, QStringLiteral("-E"), QStringLiteral("-v"), deviceUri,
                                     QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")} +
                             options) == 0;
    }
    ~TestQueue() {
        runProcess(QStringLiteral("cancel"), {QStringLiteral("-a"), _name});
        runProcess(QStringLiteral("lpadmin"), {QStringLiteral("-x"), _name});
    }
    TestQueue(const TestQueue&) = delete;
    TestQueue& operator=(const TestQueue&) = delete;

    bool ok() const { return _ok; }
    const QString& name() const { return _name; }
    bool run(const QString& command) const { return runProcess(command, {_name}) == 0; }
    // Jobs not yet finished on this queue.
    QStringList jobIds() const {
        QProcess p;
        p.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), _name});
        p.waitForFinished(10000);
        QStringList ids;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids << line.section(QLatin1Char(' '), 0, 0);
        return ids;
    }

private:
    QString _name;
    bool _ok = false;
};

}  // namespace korvi::test
