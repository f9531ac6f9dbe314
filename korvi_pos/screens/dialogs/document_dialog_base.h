#pragma once
// What the return and note dialogs share: the central state, the sale they act on (read with its
// lines), the processing guard that Enter and the confirm button both pass through, and the
// message they end with.
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;
class EnhancedSalesExtension;
struct User;

class DocumentDialogBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString saleId READ saleId WRITE setSaleId NOTIFY changed)
    Q_PROPERTY(QString invoiceNo READ invoiceNo NOTIFY changed)
    Q_PROPERTY(double saleTotal READ saleTotal NOTIFY changed)
    Q_PROPERTY(double saleTax READ saleTax NOTIFY changed)
    Q_PROPERTY(double saleDiscount READ saleDiscount NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY messageShown)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageShown)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setProvider(QObject* provider) { setProviderObject(provider); }
    QString saleId() const { return _saleId; }
    // Reads the sale with its lines; the dialog then prepares its own state (saleLoaded).
    void setSaleId(const QString& id);
    QString invoiceNo() const { return _sale ? _sale->invoiceNo : QString(); }
    double saleTotal() const { return _sale ? _sale->total : 0; }
    double saleTax() const { return _sale ? _sale->tax : 0; }
    double saleDiscount() const { return _sale ? _sale->discount : 0; }
    const std::optional<Sell>& sale() const { return _sale; }
    bool processing() const { return _processing; }
    // A document was stored from this opening: nothing more is confirmed until the next sale.
    bool finished() const { return _finished; }
    QString message() const { return _message; }
    bool messageIsError() const { return _messageIsError; }

    // Amounts as the dialogs show them ("#,##0.00").
    Q_INVOKABLE static QString money(double amount);
    // Quantities with at least one decimal digit (2 shows as 2.0).
    Q_INVOKABLE static QString quantity(double qty);
    // A typed decimal, or nullopt when the text is not a finite number.
    static std::optional<double> readNumber(const QString& text);
    // A line of the new document taken from a sold line: its item, names and unit, not yet stored.
    static SellItem lineFrom(const SellItem& sold);

Q_SIGNALS:
    void changed();
    // A sale was read (or could not be): the dialog's rows are made again only then.
    void saleChanged();
    void messageShown();
    // The document was stored: the dialog closes (the return hands its id to the list).
    void stored(const QString& documentId);

protected:
    virtual void saleLoaded() {}
    DatabaseService* database() const;
    // Starts processing; false when a confirmation is already under way.
    bool beginProcessing();
    void endProcessing();
    void finish(const QString& documentId);
    void showMessage(const QString& text, bool isError);

    // Hands the document to the store with the logged-in user, keeping the store's refusal texts
    // while it runs. A thrown error is shown as "Error: …" here; `saved` is set when stored.
    struct StoreOutcome {
        std::optional<Sell> saved;
        QString refusal;
        bool thrown = false;
    };
    using StoreCall = std::function<QCoro::Task<std::optional<Sell>>(EnhancedSalesExtension&, const User&)>;
    QCoro::Task<StoreOutcome> store(StoreCall call);
    // After the store: the success message and the close, or the failure text with the store's
    // refusal after ": " when it gave one. False when nothing was stored.
    bool settle(const StoreOutcome& outcome, const QString& success, const QString& failed,
                const std::function<QString(const QString&)>& failedBecause);

    QPointer<AppProvider> _provider;
    std::optional<Sell> _sale;

private:
    QString _saleId;
    bool _processing = false;
    bool _finished = false;
    QString _message;
    bool _messageIsError = false;
};

}  // namespace korvi
