#pragma once
// What the report forms share (sales, purchases, account statement): a period of whole days
// picked one day at a time, the generation off the event loop with its busy flag, the preview's
// file and printing it on the primary printer.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_pos/screens/reports/report_generator.h"
#include "korvi_pos/screens/reports/report_queries.h"

#include <QDate>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace korvi {

class ReportFormState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString startDayText READ startDayText NOTIFY changed)
    Q_PROPERTY(QString endDayText READ endDayText NOTIFY changed)
    Q_PROPERTY(QString earliestDay READ earliestDay NOTIFY changed)
    Q_PROPERTY(QString latestDay READ latestDay NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY changed)
    Q_PROPERTY(QString generateLabel READ generateLabel NOTIFY changed)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    // While a long document is made: its pages so far and the rows left.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressed)
public:
    static constexpr int kPickableDays = 2555;

    ReportFormState(const QString& logTag, QObject* parent = nullptr);

    // "yyyy-MM-dd" in Latin digits whatever the language; empty while not chosen.
    QString startDayText() const;
    QString endDayText() const;
    QString earliestDay() const;
    QString latestDay() const;
    bool busy() const { return _generator.busy(); }
    bool daysChosen() const { return _start && _end; }
    virtual bool canGenerate() const { return daysChosen() && !busy(); }
    virtual QString generateLabel() const = 0;
    bool shown() const { return _shown; }
    void setShown(bool shown);
    void setToday(const QDate& today) { _today = today; }
    QDate today() const;

    // A day from the picker ("yyyy-MM-dd"); false and nothing changed for a day not offered. The
    // order of the two days is not checked: an end before the start finds nothing.
    Q_INVOKABLE bool pickDay(bool startDay, const QString& day);
    std::optional<reports::DayPeriod> period() const;

    // Reads, sums and draws on a worker; `previewReady` with the file, or `message` on failure.
    Q_INVOKABLE virtual bool generate() = 0;
    Q_INVOKABLE void print(const QString& path);
    // The preview of a document still being made was closed: its making stops.
    Q_INVOKABLE void cancel();
    QString progressText() const;
    const ReportGenerator& generator() const { return _generator; }

Q_SIGNALS:
    void progressed();
    // The first page, while the rest is made; `previewReady` follows with the whole document.
    void firstPageReady(const QString& path);
    void previewReady(const QString& path);
    void message(const QString& text);
    void printed(bool ok);

protected:
    bool startGeneration(ReportGenerator::Job job);
    bool startGeneration(ReportGenerator::PagedJob job);
    // A loader's read, with a failure logged and said with `errorLoading`.
    void readList(const char* what, const std::function<void()>& read);
    QString logTag() const { return _logTag; }

private:
    QString _logTag;
    ReportGenerator _generator;
    std::optional<QDate> _start, _end;
    std::optional<QDate> _today;
    bool _shown = true;
};

// {id, name, letter} of a user, for the drop-downs.
QVariantMap userEntry(const QString& id, const QString& name);
// {id, accountNo, name, balance, balanceText, phone, taxNo} of an account.
QVariantMap accountEntry(const Account& account);

}  // namespace korvi
