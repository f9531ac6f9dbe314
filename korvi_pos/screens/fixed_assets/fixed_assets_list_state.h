#pragma once
// The fixed-asset register: the assets of one status 15 to a page, newest acquisition first,
// searched by name, English name and notes once typing pauses. Every user may list; the writing
// actions the screen offers (add, run, defaults) are for a user holding "suppliers".
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_shared/utils/json.h"

#include <QTimer>

namespace korvi {

class FixedAssetsListState : public PagedListState {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // [{id, name, category, acquired, cost, accumulated, bookValue, tone}] of the page, formatted;
    // tone: "good", "low" or "none".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
public:
    static constexpr int kPageSize = 15;
    static constexpr int kSearchPauseMs = 300;

    explicit FixedAssetsListState(QObject* parent = nullptr);

    int pageSize() const override { return kPageSize; }
    QString status() const { return _status; }
    QVariantList rows() const { return _rows; }
    bool canWrite() const;
    bool searchPending() const { return _searchPause.isActive(); }

    void loadData() override;
    // The filter of a page: the status, and the search in the name, English name or notes.
    static Json pageFilter(const QString& status, const QString& search);
    // A keystroke in the search field: the list follows once typing pauses for 300 ms. Each
    // page is read in one go on the event loop, so only the newest search ever lands.
    Q_INVOKABLE void typeSearch(const QString& text);
    // "active" or "disposed", from page 1; the status already shown changes nothing.
    Q_INVOKABLE void chooseStatus(const QString& status);
    // The form stored a new asset: page 1 shows it.
    Q_INVOKABLE void assetAdded();
    // Around the run screen, which is a route of its own and hands nothing back: back from it
    // the page is read again, since a posted run changed the accumulated depreciation.
    Q_INVOKABLE void leavingForRun() { _awayAtRun = true; }
    Q_INVOKABLE void returned();

private:
    QString _status = QStringLiteral("active");
    QVariantList _rows;
    QString _pendingSearch;
    QTimer _searchPause;
    bool _awayAtRun = false;
};

}  // namespace korvi
