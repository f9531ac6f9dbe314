#pragma once
// The shifts page: the cashier shifts newest first, 12 a page, searched by user name 500 ms after
// the last keystroke; each shift's 80 mm report drawn off the event loop, previewed and printed.
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_pos/screens/reports/report_generator.h"
#include "korvi_shared/sales/session.h"

#include <QTimer>

#include <functional>
#include <vector>

namespace korvi {

class ShiftsReportState : public PagedListState {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY changed)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY changed)
    Q_PROPERTY(QVariantList pageButtons READ pageButtons NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
public:
    static constexpr int kPageSize = 12;
    static constexpr int kSearchPauseMs = 500;

    explicit ShiftsReportState(QObject* parent = nullptr);

    int pageSize() const override { return kPageSize; }
    QVariantList rows() const;
    int activeCount() const;
    int completedCount() const;
    // "Showing first-last of total sessions".
    QString pagerText() const;
    // Pages 1 to the smaller of the page count and 5.
    QVariantList pageButtons() const;
    bool canGoBack() const { return _page >= 2; }
    bool canGoForward() const { return _page < pageCount(); }
    bool busy() const { return _generator.busy(); }
    bool shown() const { return _shown; }
    void setShown(bool shown);
    const std::vector<Session>& shifts() const { return _shifts; }
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    Q_INVOKABLE void loadData() override;
    // A keystroke in the search field: reads once, 500 ms after the last one.
    Q_INVOKABLE void typeSearch(const QString& text);
    Q_INVOKABLE void clearSearch();
    // The shift's report; `previewReady` with the file, or `message` on failure.
    Q_INVOKABLE bool viewShift(int row);
    Q_INVOKABLE void print(const QString& path);

    // "2h 5m" of the time between the two moments.
    static QString durationText(const DateTime& from, const DateTime& to);

Q_SIGNALS:
    void previewReady(const QString& path);
    void message(const QString& text);

private:
    std::vector<Session> _shifts;
    QString _pendingSearch;
    QTimer _searchPause;
    ReportGenerator _generator;
    std::function<DateTime()> _clock;
    bool _shown = true;
};

}  // namespace korvi
