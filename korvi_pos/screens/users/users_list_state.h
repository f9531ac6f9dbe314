#pragma once
// The users screen: the users 12 to a page, searched by name or username, in a chosen order;
// the user form adds and edits them, and a confirmed delete removes one. The rules of who may
// change whom live in UserHelper.
#include "korvi_pos/screens/settings/settings_page_state.h"

#include "korvi_shared/utils/json.h"

#include <QVariantList>

namespace korvi {

class UsersListState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    // [{id, name, username, initial, roleCount, administrator, editable, deletable}] of the page.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QVariantList orderOptions READ orderOptions CONSTANT)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    static constexpr int kPageSize = 12;

    explicit UsersListState(QObject* parent = nullptr);

    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    bool loading() const { return _loading; }
    QString order() const { return _order; }
    QVariantList orderOptions() const;
    QString loadError() const { return _loadError; }
    // The WHERE text and arguments of the search, empty without one.
    Json searchFilter() const;

    Q_INVOKABLE void loadData();
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);
    // Deletes the user with that id through the signed-in operator's rights; false when refused.
    Q_INVOKABLE bool deleteUser(const QString& id);
    // Why the last deleteUser refused; empty after one that went through.
    Q_INVOKABLE QString deleteRefusal() const { return _deleteRefusal; }
    // The form's state for a new user (empty id) or for the user with that id; owned by the caller.
    Q_INVOKABLE QObject* newForm(const QString& id);

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    QString _search;
    int _page = 1;
    qint64 _total = 0;
    QVariantList _rows;
    bool _loading = false;
    QString _order = QStringLiteral("id DESC");
    QString _loadError;
    QString _deleteRefusal;
};

// The words shown for a refusal of UserHelper.
QString userRefusalText(int refusal);

}  // namespace korvi
