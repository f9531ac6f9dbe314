#pragma once
// Running print_relay and finding its output again on the CUPS PDF queue.
#include "tests/documents/pdf_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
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

inline QString uniqueName(const QString& what) {
    return QStringLiteral("korvi-") + what + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The file a CUPS PDF queue wrote into `folder` for the document named `name` (the job's title
// starts the file's name).
inline QString printedFile(const QDir& out, const QString& name, int waitMs) {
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

// Where the CUPS PDF backend reads the settings of an instance "cups-pdf:/NAME".
inline QString pdfInstanceSettings(const QString& name) {
    return QStringLiteral("/etc/cups/cups-pdf-") + name + QStringLiteral(".conf");
}

// Whether this machine lets a test make CUPS PDF queues of its own (a running scheduler, the
// PDF backend, and the right to add a queue and its settings).
inline bool canMakePdfQueues() {
    return cupsRunning() && QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) &&
           QFileInfo(QStringLiteral("/etc/cups")).isWritable();
}

// A CUPS queue of the test's own, removed again when the test ends. A PDF queue
// (`kPdfQueue`) writes into a folder of its own: nothing else prints there, and the folder does
// not follow $HOME, so a test reads back exactly what it printed.
class TestQueue {
public:
    static inline const QString kPdfQueue = QStringLiteral("cups-pdf:/");

    // `options` go to lpadmin as they are ("-o", "name=value").
    explicit TestQueue(const QString& deviceUri, const QStringList& options = {})
        : _name(QStringLiteral("KorviTest-") + QUuid::createUuid().toString(QUuid::Id128).left(10)) {
        QString uri = deviceUri;
        if (deviceUri == kPdfQueue) {
            if (!_out.isValid() || !writePdfSettings()) return;
            uri = kPdfQueue + _name;
        }
        _ok = runProcess(QStringLiteral("lpadmin"),
                         QStringList{QStringLiteral("-p"), _name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                                     QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")} +
                             options) == 0;
    }
    ~TestQueue() {
        runProcess(QStringLiteral("cancel"), {QStringLiteral("-a"), _name});
        runProcess(QStringLiteral("lpadmin"), {QStringLiteral("-x"), _name});
        QFile::remove(pdfInstanceSettings(_name));
    }

    // The folder a PDF queue writes its files into.
    QDir output() const { return QDir(_out.path()); }
    QStringList printed() const { return output().entryList(QDir::Files); }
    QString printedFile(const QString& name, int waitMs) const { return korvi::test::printedFile(output(), name, waitMs); }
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
    bool writePdfSettings() {
        // The backend writes as the job's owner: the folder is theirs alone.
        QFile settings(pdfInstanceSettings(_name));
        if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        settings.write("Out " + _out.path().toLocal8Bit() + "\n");
        return settings.error() == QFileDevice::NoError;
    }

    QString _name;
    QTemporaryDir _out;
    bool _ok = false;
};

}  // namespace korvi::test
