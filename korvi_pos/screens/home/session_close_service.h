#pragma once
// Closing the current cashier shift: the report (the shift's closed sales and its cash, payment
// and expense vouchers) is built as session.pdf and shown by the caller; only the caller's
// confirmation finishes the shift, opens the next one for the logged-in user and prints the
// report. The report's time is both the old shift's end and the new one's start, so a sale made
// while the report is on screen belongs to the next shift.
#include "korvi_shared/device/device.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/sales/session_utils.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvi {

class AppProvider;

class SessionCloseService {
public:
    // The voucher types the report lists.
    static const QStringList& reportedEntryTypes();

    // Writes the 80 mm shift report and returns its path: the currency image, the device, the
    // report time, the regular font, the shift's totals, its start and its vouchers. The 80 mm
    // document unless another is set (an empty one puts it back).
    using ReportRenderer = std::function<QString(const QString& currencySvg, const Device& device, const DateTime& at,
                                                 const QByteArray& font, const SessionUtils& totals,
                                                 const DateTime& shiftStart, const std::vector<JournalEntry>& entries)>;
    static void setReportRenderer(ReportRenderer renderer);

    struct Report {
        QString file;
        DateTime at;      // the report's time
        Session shift;    // the shift it closes
        std::vector<Sell> sales;
        std::vector<JournalEntry> entries;
    };

    SessionCloseService(AppProvider& app, SessionUtils& totals);

    // Reads the shift's sales and vouchers up to now and writes the report. Throws without a
    // current shift or device, or when a read or the document fails; nothing is stored.
    Report buildReport();
    // The confirmation: the shift finished at the report's time, a new one for the logged-in user
    // started at that time and made current, the report printed (not waited for). Throws after
    // storing the finished shift when nobody is logged in.
    void confirm(const Report& report);

    // Builds the report and hands it with its confirmation to `present`; completes when
    // `present` does.
    using Presenter = std::function<QCoro::Task<void>(QString file, std::function<void()> confirm)>;
    QCoro::Task<void> closeSession(Presenter present);

private:
    AppProvider& _app;
    SessionUtils& _totals;
};

}  // namespace korvi
