#pragma once
// The register's quotation dialogs. Saving stores the cart as a numbered quotation, renders its
// document for the primary printer's paper and answers the stored quotation; one press stores
// one quotation, whatever happens after. The list pages the stored quotations in SQL, ten a
// page, newest first, and reads the lines of the one picked only.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/sales/sell_item.h"

#include "korvi_pos/screens/catalog/paged_list_state.h"

#include <QObject>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;

class QuotationSaveState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
    Q_PROPERTY(QVariantMap customer READ customerRecord NOTIFY changed)
    Q_PROPERTY(QVariantList customers READ customers CONSTANT)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount CONSTANT)
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    // Set once rendered; empty when the rendering failed (`message` then says so).
    Q_PROPERTY(QString documentPath READ documentPath NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    QuotationSaveState(AppProvider& app, std::vector<SellItem> lines, double tax, double discount, double total,
                       std::optional<Account> customer, QObject* parent = nullptr);

    QString customerName() const { return _customer ? _customer->name : QString(); }
    QVariantMap customerRecord() const;
    // The customers ({id, name, accountNo}): the children of "125".
    QVariantList customers() const;
    // Those whose name or number holds `text`, any letter case; all for "".
    Q_INVOKABLE QVariantList filterCustomers(const QString& text) const;
    Q_INVOKABLE void chooseCustomer(const QString& accountId);
    Q_INVOKABLE void clearCustomer();
    QString notes() const { return _notes; }
    void setNotes(const QString& text);
    bool saving() const { return _saving; }
    int itemCount() const { return int(_lines.size()); }
    QString totalText() const;
    QString documentPath() const { return _documentPath; }
    QString message() const { return _message; }

    // The quotation as it will be stored (no number yet).
    PricePreview build() const;
    // Stores (once) and renders; true when a quotation is stored. A second call answers the
    // quotation already stored.
    Q_INVOKABLE bool save();
    std::optional<PricePreview> stored() const { return _stored; }
    // Sends the rendered document to the primary printer (not awaited).
    Q_INVOKABLE void print();

Q_SIGNALS:
    void changed();

private:
    QString render(const PricePreview& preview);

    AppProvider& _app;
    std::vector<SellItem> _lines;
    double _tax;
    double _discount;
    double _total;
    std::optional<Account> _customer;
    QString _notes;
    bool _saving = false;
    std::optional<PricePreview> _stored;
    QString _documentPath;
    QString _message;
};

class QuotationListState : public PagedListState {
    Q_OBJECT
    // [{id, previewNo, customerName, createdText, totalText}] of the page.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY changed)
public:
    static constexpr int kPageSize = 10;
    explicit QuotationListState(AppProvider& app, QObject* parent = nullptr);

    int pageSize() const override { return kPageSize; }
    QVariantList rows() const { return _rows; }
    QString pagerText() const;
    void loadData() override;

    // Reads the picked quotation with its lines; true when it is there (the dialog closes).
    Q_INVOKABLE bool pick(const QString& previewId);
    std::optional<PricePreview> picked() const { return _picked; }
    // Header and lines together; true when gone (the page is read again).
    Q_INVOKABLE bool deletePreview(const QString& previewId);
    Q_INVOKABLE QString deleteQuestion(const QString& previewNo) const;

private:
    QVariantList _rows;
    std::optional<PricePreview> _picked;
};

}  // namespace korvi
