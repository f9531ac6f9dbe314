#pragma once
// One journal entry shown read-only, with its A4 voucher previewed, saved into a folder or
// printed. One action at a time; each outcome is a short coloured message.
#include "korvi_shared/ledger/journal_entry.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

namespace korvi {

class AppProvider;

class JournalEntryViewState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString serialNo READ serialNo NOTIFY changed)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY changed)
    Q_PROPERTY(QString typeColor READ typeColor NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lineMaps NOTIFY changed)
    Q_PROPERTY(bool balanced READ balanced NOTIFY changed)
    Q_PROPERTY(QString totalDebitText READ totalDebitText NOTIFY changed)
    Q_PROPERTY(QString totalCreditText READ totalCreditText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    static inline const QString kGreen = QStringLiteral("#2E7D32");
    static inline const QString kRed = QStringLiteral("#C62828");
    static inline const QString kAmber = QStringLiteral("#F59E0B");

    explicit JournalEntryViewState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void show(const JournalEntry& entry, const QString& typeLabel, const QString& typeColor);
    // The entry on `row` of a vouchers list's page, with its type's label and colour.
    Q_INVOKABLE bool showRow(QObject* list, int row);
    // How a rendered file is opened (the system's handler unless a test sets another).
    void setOpener(std::function<bool(const QUrl&)> opener) { _opener = std::move(opener); }

    QString serialNo() const { return _entry.serialNo; }
    QString typeLabel() const { return _typeLabel; }
    QString typeColor() const { return _typeColor; }
    QString userName() const { return _entry.userName; }
    QString dateText() const;
    QString note() const { return _entry.note.value_or(QString()); }
    QVariantList lineMaps() const;
    // Debits and credits differ by less than 0.01 (a half cent still counts as balanced).
    bool balanced() const;
    QString totalDebitText() const;
    QString totalCreditText() const;
    bool busy() const { return _busy; }
    // The source shown on the voucher: source type and the last eight characters of its id.
    std::optional<QString> sourceRefLabel() const;

    // Each answers the file it made (empty on failure or when ignored).
    QCoro::Task<QString> preview();
    QCoro::Task<QString> download(QString folder);
    QCoro::Task<bool> print();
    Q_INVOKABLE void previewFromView() { (void)preview(); }
    Q_INVOKABLE void downloadFromView(const QUrl& folder) { (void)download(folder.toLocalFile()); }
    Q_INVOKABLE void printFromView() { (void)print(); }

Q_SIGNALS:
    void changed();
    void message(const QString& text, const QString& color);

private:
    QCoro::Task<QString> render();
    void setBusy(bool busy);

    QPointer<AppProvider> _provider;
    JournalEntry _entry;
    QString _typeLabel;
    QString _typeColor;
    bool _busy = false;
    std::function<bool(const QUrl&)> _opener;
};

}  // namespace korvi
