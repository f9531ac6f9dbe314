#pragma once
// The report pages over a fresh korvi.db: the finance world (device, chart, central state) and
// small builders of stored sales, purchases and shifts.
#include "korvi_pos/screens/reports/report_form_state.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/utils/bson_id.h"
#include "tests/finance_screens/finance_fixture.h"

#include <QSignalSpy>

namespace korvi::test {

class ReportsFixture : public FinanceFixture {
protected:
    static DateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
        return DateTime::fromCivil(y, m, d, h, min, s, ms * 1000);
    }
    QString addSale(const char* type, double total, double tax, const DateTime& createdAt, const char* status = "closed",
                    const QString& user = QStringLiteral("u1"), std::optional<QString> customer = std::nullopt) {
        Sell s;
        s.id = BsonId::generate();
        s.invoiceNo = QStringLiteral("INV-") + *s.id;
        s.type = QString::fromLatin1(type);
        s.status = QString::fromLatin1(status);
        s.total = total;
        s.tax = tax;
        s.cash = total;
        s.user = user;
        s.userName = QStringLiteral("Cashier");
        s.customer = std::move(customer);
        s.createdAt = createdAt;
        db().insertRow("sales", s.toMap());
        return *s.id;
    }
    void addSaleLine(const QString& saleId, double qty) {
        db().execute("INSERT INTO sales_items (id, invoiceId, item, name, unit, qty, price, tax) VALUES (?, ?, 'i', 'n', 'u', ?, 1, 0)",
                     Json::array({BsonId::generate().toStdString(), saleId.toStdString(), qty}));
    }
    void addPurchase(const char* type, double total, double tax, const DateTime& createdAt) {
        Buy b;
        b.id = BsonId::generate();
        b.invoiceNo = QStringLiteral("P-") + *b.id;
        b.type = QString::fromLatin1(type);
        b.total = total;
        b.tax = tax;
        b.supplier = QStringLiteral("s1");
        b.user = QStringLiteral("u1");
        b.createdAt = createdAt;
        db().insertRow("purchases", b.toMap());
    }
    void addShift(const QString& userName, const DateTime& started, std::optional<DateTime> finished) {
        Session s;
        s.id = BsonId::generate();
        s.user = QStringLiteral("u-") + userName;
        s.userName = userName;
        s.started = started;
        s.finished = finished;
        db().insertRow("sessions", s.toMap());
    }
};

// One long document being made by a form: its first page and whole document as they come, and
// each progress text it showed, once.
struct LongGeneration {
    explicit LongGeneration(ReportFormState& form)
        : first(&form, &ReportFormState::firstPageReady), ready(&form, &ReportFormState::previewReady) {
        conn = QObject::connect(&form, &ReportFormState::progressed, [this, &form] {
            if (!form.progressText().isEmpty() && !seen.contains(form.progressText())) seen << form.progressText();
        });
    }
    ~LongGeneration() { QObject::disconnect(conn); }

    // Starts it; the first page's path once it came with the rest still being made, else empty.
    QString startToFirstPage(ReportFormState& form) {
        if (!form.generate() || !first.wait(30000) || !form.busy() || !ready.isEmpty()) return {};
        return first.first().first().toString();
    }

    QSignalSpy first, ready;
    QStringList seen;
    QMetaObject::Connection conn;
};

}  // namespace korvi::test
