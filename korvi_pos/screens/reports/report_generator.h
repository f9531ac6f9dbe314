#pragma once
// Generating one report document off the event loop: the read, the sums and the drawing run on a
// worker over its own connection; the busy flag keeps a second generation from starting, and a
// result is handed on only when it is the newest and the page is still shown. A failure is
// written to the log and said in the user's words.
#include <QObject>
#include <QString>

#include <functional>

namespace korvi {

class AppProvider;
class SqliteDatabase;

class ReportGenerator : public QObject {
    Q_OBJECT
public:
    // Runs on the worker; answers the path of the written document.
    using Job = std::function<QString(SqliteDatabase& db)>;

    ReportGenerator(QString logTag, QObject* parent = nullptr);

    bool busy() const { return _busy; }
    // False (nothing started) while one runs or without a database file.
    bool start(const QString& databasePath, Job job);
    // The page is gone: a generation still running finishes unseen.
    void abandon();

    // The document on the primary printer through print_relay; true when it printed.
    static void print(AppProvider* provider, const QString& path, QObject* owner,
                      std::function<void(bool)> done = {});

Q_SIGNALS:
    void busyChanged();
    void ready(const QString& path);
    void failed(const QString& message);

private:
    void finish(quint64 generation);

    QString _logTag;
    bool _busy = false;
    bool _abandoned = false;
    quint64 _generation = 0;
};

}  // namespace korvi
