#pragma once
// The user form: name, username, password and the roles in their six groups. Validates on save,
// stores through UserHelper with the signed-in operator's rights, and says a refusal where it
// belongs (a taken username under its field). The password is never read back into the form.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/device/user.h"

#include <QStringList>
#include <QVariantList>

#include <optional>

namespace korvi {

class UserFormState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    // Editing one's own record: no privileges section, the roles stay as stored.
    Q_PROPERTY(bool ownRecord READ ownRecord NOTIFY changed)
    Q_PROPERTY(QString name MEMBER _name NOTIFY changed)
    Q_PROPERTY(QString username MEMBER _username NOTIFY changed)
    Q_PROPERTY(QString password MEMBER _password NOTIFY changed)
    Q_PROPERTY(bool passwordHidden MEMBER _passwordHidden NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(QStringList selectedRoles READ selectedRoles NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    // [{key, label, count, size, open, roles: [{key, label, selected}]}] in display order; a
    // group starts open when it held a selected role as the form opened.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    explicit UserFormState(QObject* parent = nullptr);

    // Adding without a user, editing with one (its roles copied, its password kept aside).
    void openFor(const std::optional<User>& user);

    bool editing() const { return _editing.has_value(); }
    bool ownRecord() const;
    QString nameError() const { return _nameError; }
    QString usernameError() const { return _usernameError; }
    QString passwordError() const { return _passwordError; }
    QString refusal() const { return _refusal; }
    QStringList selectedRoles() const { return _roles; }
    bool allSelected() const;
    QVariantList groups() const;
    bool saving() const { return _saving; }
    std::optional<User> saved() const { return _saved; }

    Q_INVOKABLE void toggleRole(const QString& role);
    Q_INVOKABLE void toggleGroup(const QString& group);
    // Select All, or Deselect All when every role is selected.
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE bool validate();
    // Validates and stores; true when stored (then `closed` carries the user's id).
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void changed();
    void closed(const QString& userId);

private:
    QString _name, _username, _password;
    bool _passwordHidden = true;
    QString _nameError, _usernameError, _passwordError, _refusal;
    QStringList _roles;
    QStringList _openGroups;
    std::optional<User> _editing;
    std::optional<User> _saved;
    bool _saving = false;
};

}  // namespace korvi
