#pragma once
// The import gate: the waiting file's header and an administrator's password before the
// preview. The password is compared in constant time and never kept beyond the check.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_shared/models/export_metadata.h"
#include "korvi_shared/device/user.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace korvi {

class ImportGateState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasHeader READ hasHeader NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    Q_PROPERTY(QString exportedOn READ exportedOn NOTIFY changed)
    Q_PROPERTY(qint64 categoriesCount READ categoriesCount NOTIFY changed)
    Q_PROPERTY(qint64 itemsCount READ itemsCount NOTIFY changed)
    Q_PROPERTY(QStringList userNames READ userNames NOTIFY changed)
    Q_PROPERTY(int selectedUser READ selectedUser WRITE setSelectedUser NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString userError READ userError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool canAuthenticate READ canAuthenticate NOTIFY changed)
    // The program was started with the file: Cancel ends it.
    Q_PROPERTY(bool fromCommandLine READ fromCommandLine WRITE setFromCommandLine NOTIFY changed)
public:
    explicit ImportGateState(QObject* parent = nullptr) : CatalogState(parent) {}
    explicit ImportGateState(AppProvider& app, QObject* parent = nullptr) : CatalogState(app, parent) {}

    // Reads the users, the first one preselected, and the header off the window's thread.
    Q_INVOKABLE void load();
    // The check: Enter and the button. Ignored while one runs.
    Q_INVOKABLE void authenticate();
    Q_INVOKABLE void cancel();

    bool loading() const { return _loading; }
    QString errorText() const { return _errorText; }
    bool hasHeader() const { return _header.has_value(); }
    QString shopName() const { return _header ? _header->shopName : QString(); }
    QString exportedOn() const;
    qint64 categoriesCount() const { return _header ? _header->categoriesCount : 0; }
    qint64 itemsCount() const { return _header ? _header->itemsCount : 0; }
    QStringList userNames() const;
    int selectedUser() const { return _selected; }
    void setSelectedUser(int index);
    QString password() const { return _password; }
    void setPassword(const QString& text);
    QString userError() const { return _userError; }
    QString passwordError() const { return _passwordError; }
    bool checking() const { return _checking; }
    // Not before the file has been read and found sound.
    bool canAuthenticate() const { return !_loading && !_checking && _errorText.isEmpty(); }
    bool fromCommandLine() const { return _fromCommandLine; }
    void setFromCommandLine(bool on);

    // The pause before the answer; tests shorten it.
    void setCheckPauseMs(int ms) { _pauseMs = ms; }

Q_SIGNALS:
    void navigate(const QString& route);
    void replaceWith(const QString& route);
    // The program ends with this exit code.
    void quitRequested(int code);
    void focusPassword();

private:
    void check();

    bool _loading = true;
    QString _errorText;
    std::optional<ExportMetadata> _header;
    std::vector<User> _users;
    int _selected = -1;
    QString _password;
    QString _userError;
    QString _passwordError;
    bool _checking = false;
    bool _fromCommandLine = false;
    int _pauseMs = 800;
};

}  // namespace korvi
