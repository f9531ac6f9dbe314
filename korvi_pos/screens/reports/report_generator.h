#pragma once
// Generating one report document off the event loop: the read, the sums and the drawing run on a
// worker over its own connection; the busy flag keeps a second generation from starting, and a
// result is handed on only when it is the newest and the page is still shown. A failure is
// written to the log and said in the user's words. A long document reports its pages as it
// goes and its first page as soon as it is written; leaving the page cancels it.
#include "korvi_shared/documents/page_stream.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace korvi {

class AppProvider;
class SqliteDatabase;

class ReportGenerator : public QObject {
    Q_OBJECT
public:
    // Runs on the worker; answers the path of the written document.
    using Job = std::function<QString(SqliteDatabase& db)>;
    // A document written page by page, reporting into the progress it is given.
    using PagedJob = std::function<QString(SqliteDatabase& db, doc::DocumentProgress& progress)>;

    ReportGenerator(QString logTag, QObject* parent = nullptr);
    ~ReportGenerator() override;

    bool busy() const { return _busy; }
    // False (nothing started) while one runs or without a database file.
    bool start(const QString& databasePath, Job job);
    bool start(const QString& databasePath, PagedJob job);
    // The page is gone: a generation still running stops at its next page, unseen.
    void abandon();
    // The generation running is stopped; the form can generate again.
    void cancel();
    // The progress of the generation running (none when the job does not report).
    std::shared_ptr<const doc::DocumentProgress> progress() const { return _progress; }
    // How often the progress is looked at while a document is made.
    static constexpr int kProgressMs = 200;

    // The document on the primary printer through print_relay; true when it printed. The file
    // is the closed preview's, handed over to be printed: it is removed once printing ends.
    static void print(AppProvider* provider, const QString& path, QObject* owner,
                      std::function<void(bool)> done = {});

Q_SIGNALS:
    void busyChanged();
    void progressed();
    // The document's first page, written alone, while the rest is being made.
    void firstPage(const QString& path);
    void ready(const QString& path);
    void failed(const QString& message);

private:
    void watchProgress();

    QString _logTag;
    std::shared_ptr<doc::DocumentProgress> _progress;
    QTimer _poll;
    bool _firstPageShown = false;
    bool _busy = false;
    bool _abandoned = false;
    quint64 _generation = 0;
};

}  // namespace korvi
