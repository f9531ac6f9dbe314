#pragma once
// The unit form: adds a unit of measure or renames one. A name taken by another unit is refused
// by the unit service; the form shows the service's reason and stays open.
#include "korvi_shared/catalog/unit.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>

#include <optional>

namespace korvi {

class AppProvider;

class UnitFormState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    // Why the last save was refused, empty otherwise.
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    explicit UnitFormState(QObject* parent = nullptr);
    UnitFormState(AppProvider& app, QObject* parent = nullptr);


    // Fills the form with the stored unit of this id, or empties it for a new one.
    Q_INVOKABLE void open(const QString& unitId = QString());
    bool editing() const { return _unit.has_value(); }
    QString name() const { return _name; }
    void setName(const QString& text);
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& text);
    QString nameError() const { return _nameError; }
    QString refusal() const { return _refusal; }
    bool saving() const { return _saving; }

    // True when stored; the form then closes with the unit's id.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void closed(const QString& unitId);
    void notice(const QString& text, const QString& kind);

private:

    std::optional<Unit> _unit;
    QString _name;
    QString _nameEn;
    QString _nameError;
    QString _refusal;
    bool _saving = false;
};

}  // namespace korvi
