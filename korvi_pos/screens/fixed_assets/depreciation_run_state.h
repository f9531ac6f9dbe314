#pragma once
// The monthly depreciation run: a year and month (last month by default), the month's preview and
// whether it was already run, and the run itself by a signed-in user holding "suppliers". Months
// after the current one are not run: their entry would be dated in the future.
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/utils/date_time.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace korvi {

class AppProvider;

class DepreciationRunState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QVariantList years READ years NOTIFY changed)
    Q_PROPERTY(QStringList monthNames READ monthNames NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed)
    // [{name, months, due, amount, before, after, afterPositive}] formatted; `due` lists the
    // asset's months not yet run up to the chosen one.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString alreadyPosted READ alreadyPosted NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool monthNotEnded READ isFutureMonth NOTIFY changed)
public:
    using Clock = std::function<DateTime()>;
    explicit DepreciationRunState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    // Sets today and moves the selection to the month before it; the first preview with a
    // database then moves it to the earliest month still due, if any.
    void setClock(Clock clock);

    QVariantList years() const;
    static QStringList monthNames();
    int year() const { return _year; }
    int month() const { return _month; }
    QVariantList rows() const { return _rows; }
    QString total() const;
    QString alreadyPosted() const { return _alreadyPosted; }
    QString error() const { return _error; }
    bool running() const { return _running; }
    bool canConfirm() const;
    // A month not yet ended (the current one before its last day, or later).
    bool isFutureMonth() const;

    Q_INVOKABLE void choose(int year, int month);
    Q_INVOKABLE void loadPreview();
    // Posts the month; true with `done` emitted (the run as a map) when it went through.
    Q_INVOKABLE bool confirm();

    static QString money(double amount);

Q_SIGNALS:
    void changed();
    void done(const QVariantMap& run);

private:
    QPointer<AppProvider> _provider;
    Clock _clock;
    int _year = 0, _month = 0;
    QVariantList _rows;
    double _total = 0;
    bool _hasRun = false, _running = false;
    bool _placed = false;  // the selection was moved to the month due, or chosen
    QString _alreadyPosted, _error;
};

}  // namespace korvi
