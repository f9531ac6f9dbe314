#pragma once
// The delete confirmation's course: asking → deleting → succeeded or failed → closed after a
// pause, or closed at once from asking. The caller's operation runs in the view; this class
// keeps the state, the timings and the fixed texts. A refused deletion says why (the reason the
// caller gives, else the error alert the store raised while it ran), not "Please try again".
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace korvi {

class AlertStack;

class DeleteAlertState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY phaseChanged)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY phaseChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY phaseChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY phaseChanged)
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)
    // Why the deletion was refused; empty when it was not, or nothing said why.
    Q_PROPERTY(QString reason READ reason NOTIFY phaseChanged)
public:
    enum Phase { Asking, Deleting, Succeeded, Failed };
    Q_ENUM(Phase)
    static constexpr int kAnswerPauseMs = 1500;
    static constexpr int kErrorPauseMs = 2000;

    explicit DeleteAlertState(QObject* parent = nullptr);
    ~DeleteAlertState() override;

    int phase() const { return _phase; }
    bool asking() const { return _phase == Asking; }
    bool deleting() const { return _phase == Deleting; }
    bool succeeded() const { return _phase == Succeeded; }
    bool failed() const { return _phase == Failed; }
    bool isClosed() const { return _closed; }
    QString reason() const { return _reason; }

    // The delete button: true when the operation should now run (once only).
    Q_INVOKABLE bool begin();
    // The operation answered; closes with `deleted` after 1.5 s. A refusal takes `reason`, or
    // the last error alert raised meanwhile.
    Q_INVOKABLE void finish(bool deleted, const QString& reason = QString());
    // The operation raised an error; closes with false after 2 s.
    Q_INVOKABLE void fail();
    // Cancel or the close mark: closes with false, only while asking.
    Q_INVOKABLE void cancel();
    // A new showing of the dialog starts by asking again.
    Q_INVOKABLE void reset();
    // The opener took the dialog away: whatever ends later changes nothing.
    Q_INVOKABLE void dismissed();

    Q_INVOKABLE static QString headline(int phase);
    Q_INVOKABLE static QString quotedName(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
    Q_INVOKABLE static QString succeededText(const QString& name);
    Q_INVOKABLE static QString failedText(const QString& name, const QString& reason = QString());

Q_SIGNALS:
    void phaseChanged();
    void closedChanged();
    // The dialog's result: true when the record is gone.
    void finished(bool deleted);

private:
    void setPhase(Phase phase);
    void closeWith(bool result);
    void stopListening();

    Phase _phase = Asking;
    QString _reason;
    // Between begin and the answer: the alerts the store raises go through here on their way.
    std::shared_ptr<AlertStack> _listening, _before;
    bool _closed = false;
    bool _result = false;
    QTimer _closeTimer;
};

}  // namespace korvi
