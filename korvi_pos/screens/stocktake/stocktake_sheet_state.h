#pragma once
// The count sheet of "/stocktake": the open draft (made, and filled with the whole catalog on a
// worker connection, when there is none), its lines a window at a time under a name search and
// the not-counted filter, the counts stored as they are typed and the post through the dialog.
// A line's stores run one after another and the last text typed is the one that stays.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_pos/screens/stocktake/post_stocktake_dialog_state.h"
#include "korvi_pos/screens/stocktake/stocktake_line_model.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace korvi {

class StocktakeSheetState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(StocktakeLineModel* lines READ lines CONSTANT)
    Q_PROPERTY(PostStocktakeDialogState* dialog READ dialog CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(bool notCountedOnly READ notCountedOnly WRITE setNotCountedOnly NOTIFY changed)
    Q_PROPERTY(int countedCount READ countedCount NOTIFY changed)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool canPost READ canPost NOTIFY changed)
    Q_PROPERTY(bool posting READ posting NOTIFY changed)
public:
    // Stores one count and says when it is done (true: stored). Tests slow it down.
    using Done = std::function<void(bool stored)>;
    using CountStore =
        std::function<void(const QString& lineId, std::optional<double> counted, std::optional<QString> unitId, Done done)>;

    explicit StocktakeSheetState(QObject* parent = nullptr);
    StocktakeSheetState(AppProvider& app, QObject* parent = nullptr);

    StocktakeLineModel* lines() { return &_lines; }
    PostStocktakeDialogState* dialog() { return &_dialog; }
    bool loading() const { return _loading; }
    QString loadError() const { return _loadError; }
    QString search() const { return _search; }
    void setSearch(const QString& text);
    bool notCountedOnly() const { return _notCountedOnly; }
    void setNotCountedOnly(bool on);
    int countedCount() const { return int(_counted); }
    int lineCount() const { return int(_total); }
    QString progressText() const { return QStringLiteral("%1 / %2").arg(_counted).arg(_total); }
    bool canPost() const { return _stocktakeId && _counted > 0 && !_posting; }
    bool posting() const { return _posting; }
    std::optional<QString> stocktakeId() const { return _stocktakeId; }

    // Finds or makes the draft; a new draft is filled on a worker and `loaded` follows.
    Q_INVOKABLE void load();
    // A row's whole field text on every change.
    Q_INVOKABLE void setCount(const QString& lineId, const QString& text);
    // Reads the plan (on a worker) and opens the dialog with it.
    Q_INVOKABLE void post();

    // A count text as stored: empty → none; not a decimal number → not stored at all.
    static std::optional<std::optional<double>> readCount(const QString& text);

    void setCountStore(CountStore store) { _store = std::move(store); }
    CountStore storeOnProgramConnection();

Q_SIGNALS:
    void loaded();
    void posted();
    // A message for the floating bar: "success" or "error".
    void notice(const QString& text, const QString& kind);

private:
    void init();
    void show(const QString& stocktakeId);
    void loadFailed(const QString& what);
    void requery(bool recount = true);
    void filterChanged();
    void startStore(const QString& lineId);
    void storeFinished(const QString& lineId, std::optional<double> counted, bool stored);
    void runPost();
    QCoro::Task<void> postOnWorker(StocktakeHelper& sheets, QString stocktakeId);

    StocktakeLineModel _lines;
    PostStocktakeDialogState _dialog;
    CountStore _store;
    bool _loading = true;
    QString _loadError;
    QString _search;
    bool _notCountedOnly = false;
    std::optional<QString> _stocktakeId;
    qint64 _counted = 0;
    qint64 _total = 0;
    bool _posting = false;
    quint64 _generation = 0;
    // Per line: the count waiting behind a running store (latest wins), and the lines storing now.
    QHash<QString, std::optional<double>> _waiting;
    QSet<QString> _storing;
};

}  // namespace korvi
