#pragma once
// The root view's message bar: one short notice at a time along the bottom of the window (the
// kitchen-printing notice, the register's confirmations, "copied"). A newer message replaces the
// one shown. Code without a view reaches the root bar through rootMessageBar().
#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QTimer>

namespace korvi {

class MessageBarModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
public:
    static constexpr int kDefaultDurationMs = 4000;

    explicit MessageBarModel(QObject* parent = nullptr);

    QString text() const { return _text; }
    // "info", "success", "warning" or "error": the look when no background is given.
    QString kind() const { return _kind; }
    QColor background() const { return _background; }
    bool isShown() const { return _shown; }
    // The label of the bar's one action button; empty when the message has none.
    QString actionText() const { return _actionText; }

    Q_INVOKABLE void show(const QString& text, const QString& kind = QStringLiteral("info"),
                          int durationMs = kDefaultDurationMs, const QColor& background = QColor());
    // The message with an action button: pressing it calls `action` once and hides the bar.
    Q_INVOKABLE void showWithAction(const QString& text, const QString& kind, const QString& actionText,
                                    const QJSValue& action, int durationMs = kDefaultDurationMs);
    Q_INVOKABLE void triggerAction();
    Q_INVOKABLE void hide();

    static QColor defaultBackground(const QString& kind);

Q_SIGNALS:
    void changed();

private:
    QString _text;
    QString _kind = QStringLiteral("info");
    QColor _background;
    bool _shown = false;
    QString _actionText;
    QJSValue _action;
    QTimer _timer;
};

// The root view's bar, or null before the root view exists (and after it is gone).
MessageBarModel* rootMessageBar();
void setRootMessageBar(MessageBarModel* bar);

}  // namespace korvi
