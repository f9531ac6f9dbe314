#pragma once
// The add and edit form of a dining table: a required name and an optional English name. A save
// runs once at a time; a name an active table already has is refused by the table service.
#include "korvi_shared/sales/restaurant_table.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace korvi {

class AppProvider;

class TableFormState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProvider NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
public:
    explicit TableFormState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProvider(QObject* provider);

    // Fills the form with the stored table `id`; an empty id is a new table.
    Q_INVOKABLE void open(const QString& id);
    // True when the table was stored (the form then closes with true).
    Q_INVOKABLE bool save();

    QString name() const { return _name; }
    void setName(const QString& name);
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& nameEn);
    bool isNew() const { return !_table; }
    bool saving() const { return _saving; }
    QString nameError() const { return _nameError; }

Q_SIGNALS:
    void changed();
    void saved();

private:
    QPointer<AppProvider> _app;
    std::optional<RestaurantTable> _table;
    QString _name;
    QString _nameEn;
    QString _nameError;
    bool _saving = false;
};

}  // namespace korvi
