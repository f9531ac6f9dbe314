#pragma once
// The account picker's rules: the search over the accounts its caller hands in (number prefix
// first, then name), the highlighted row, the keys and the choice. No database work of its own.
#include "korvi_shared/ledger/account.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace korvi {

// Indexes into `accounts` of the results for `text`, at most `maxResults`.
QList<int> searchAccounts(const QList<Account>& accounts, const QString& text, const QSet<QString>& allowedSubTypes,
                          int maxResults);
// "<accountNo> — <name>"
QString accountShownForm(const Account& account);

class AccountPickerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList accounts READ accountMaps WRITE setAccountMaps NOTIFY accountsChanged)
    Q_PROPERTY(QStringList allowedSubTypes READ allowedSubTypeList WRITE setAllowedSubTypeList NOTIFY accountsChanged)
    Q_PROPERTY(QVariantMap value READ valueMap WRITE setValueMap NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QVariantList results READ resultMaps NOTIFY resultsChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)
public:
    static constexpr int kMaxResults = 8;

    using QObject::QObject;

    // The caller's rebuild: new candidates and filter; a chosen account that no longer passes
    // the filter is let go.
    void setAccounts(const QList<Account>& accounts, const QSet<QString>& allowedSubTypes = {});
    // The caller's chosen account; a different id puts its shown form in the field.
    void setValue(const std::optional<Account>& value);
    const std::optional<Account>& value() const { return _value; }
    const QList<Account>& accounts() const { return _accounts; }

    QString text() const { return _text; }
    QList<Account> results() const;
    int highlighted() const { return _highlighted; }
    bool isOpen() const { return _open; }
    bool hasValue() const { return _value.has_value(); }

    Q_INVOKABLE void search(const QString& text);
    Q_INVOKABLE void focusGained();
    Q_INVOKABLE void textEdited(const QString& text);
    // A key-down in the field: true when the picker used it.
    Q_INVOKABLE bool handleKey(int key);
    Q_INVOKABLE void choose(int resultIndex);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void dismiss();

    // QML forms: accounts as maps with id, accountNo, name, subType, balance.
    QVariantList accountMaps() const;
    void setAccountMaps(const QVariantList& maps);
    QStringList allowedSubTypeList() const { return QStringList(_allowed.begin(), _allowed.end()); }
    void setAllowedSubTypeList(const QStringList& list);
    QVariantMap valueMap() const;
    void setValueMap(const QVariantMap& map);
    QVariantList resultMaps() const;

Q_SIGNALS:
    void accountsChanged();
    void valueChanged();
    void textChanged();
    void resultsChanged();
    void highlightedChanged();
    void openChanged();
    // The user's choice or clearing (null for none); the caller passes it back as `value`.
    void changed(const std::optional<korvi::Account>& account);
    void changedForQml(const QVariantMap& account);
    void focusReleaseRequested();
    void focusRequested();

private:
    void tell(const std::optional<Account>& account);
    void setText(const QString& text);
    void setOpen(bool open);
    void setHighlighted(int index);
    bool passes(const Account& account) const;

    QList<Account> _accounts;
    QSet<QString> _allowed;
    std::optional<Account> _value;
    QString _text;
    QList<int> _results;
    int _highlighted = 0;
    bool _open = false;
};

}  // namespace korvi
