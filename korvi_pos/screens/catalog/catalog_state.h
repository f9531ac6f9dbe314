#pragma once
// What every catalog screen state has: the central state it reads the database through (set
// from QML or given by a test) and the one change signal the view listens to.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;

class CatalogState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
public:
    explicit CatalogState(QObject* parent = nullptr);
    CatalogState(AppProvider& app, QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);

Q_SIGNALS:
    void changed();

protected:
    // Null before the central state is set or initialised.
    DatabaseService* database() const;
    AppProvider* app() const;
    // Runs one store call, keeping the store's refusal text (in the user's words) in `refusal`
    // when the call answers nothing.
    template <typename T>
    std::optional<T> storeCapturingRefusal(const std::function<std::optional<T>()>& call, QString& refusal) const;

private:
    QString refusalOfLastCall(const std::function<bool()>& call) const;

    QPointer<AppProvider> _app;
};

// The user's words for a refusal text a table service reported (names taken and the like).
QString catalogRefusalText(const QString& serviceText);

template <typename T>
std::optional<T> CatalogState::storeCapturingRefusal(const std::function<std::optional<T>()>& call, QString& refusal) const {
    std::optional<T> stored;
    refusal = refusalOfLastCall([&] {
        stored = call();
        return stored.has_value();
    });
    return stored;
}

}  // namespace korvi
