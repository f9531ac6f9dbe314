// The e-invoice dispatch of stored documents: what it sends, what it stores and logs, and when it
// stays away.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/zatca/zatca_reporting.h"

namespace korvi::test {
namespace {

// One call into the gateway, kept as the two values the tests compare; an empty referencedNo means
// the document was sent without naming another one.
struct Sent {
    QString invoiceNo;
    std::optional<QString> referencedNo;
};

// Stands in for the tax service: it answers with a fixed result and leaves a trace of the call. It
// holds the fixture's list by reference, so the records outlast the gateway, which the factory's
// caller owns through a unique_ptr.
class ScriptedGateway final : public ZatcaReportingClient {
public:
    ScriptedGateway(ZatcaReportResult answer, std::vector<Sent>& sent, std::function<void()> during)
        : _answer(std::move(answer)), _sent(sent), _during(std::move(during)) {}
    QCoro::Task<ZatcaReportResult> reportSale(Sell sale, Device, std::optional<QString> referencedNo,
                                              std::optional<QString>) override {
        // Recorded before anything can throw or re-enter, so the size of the list counts attempts
        // and not successes.
        _sent.push_back({sale.invoiceNo, referencedNo});
        // Runs while the report is still under way, which lets a test act in the middle of it.
        if (_during) _during();
        // "throw" is a marker of this script and not an answer: the exception leaves the coroutine
        // and reaches whoever awaits the task, as a broken connection would.
        if (_answer.status == QLatin1String("throw")) throw std::runtime_error("socket closed");
        co_return _answer;
    }

private:
    ZatcaReportResult _answer;
    std::vector<Sent>& _sent;
    std::function<void()> _during;
};

class SaleDispatch : public AfterSaleFixture {
protected:
    // Installs a new script for the reports that follow. Answer and hook are copied into the
    // factory, so the caller's temporaries may go; the list of sent documents is shared and goes
    // on growing across scripts.
    void answerWith(ZatcaReportResult answer, std::function<void()> during = {}) {
        service->setZatcaReportingFactory([this, answer, during] { return std::make_unique<ScriptedGateway>(answer, sent, during); });
    }
    // Sets both credentials. The tests that expect something to be sent through the gateway call
    // it first; the first test leaves it out.
    void linkDevice() {
        service->device->zatcaCertificate = QStringLiteral("certificate");
        service->device->zatcaPrivateKey = QStringLiteral("key");
    }
    Json zatcaRow(const Sell& sale) {
        return db().query("SELECT zatcaStatus, zatcaHash, zatcaUuid, zatcaErrors, zatcaWarnings, zatcaReportedAt FROM sales WHERE id = ?",
                          Json::array({sale.id->toStdString()})).at(0);
    }
    // Waits for the report to end, so a test can read the row and the log on the next line.
    void report(const Sell& sale) { awaitBlocking(service->reportSaleToZatca(sale)); }

    std::vector<Sent> sent;
};

TEST_F(SaleDispatch, WithoutCredentialsNothingIsTouched) {
    // The script would pass, so a report that did go out would show in the list and in the row.
    answerWith({"PASS", "h", "u", {}, {}});
    const Sell sale = sold({line("i2", "i2-u", 1, 10)});
    report(sale);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(zatcaRow(sale)["zatcaReportedAt"].is_null());
    EXPECT_FALSE(appLog().contains("zatca.reportSale"));
}

TEST_F(SaleDispatch, OutcomesAreStoredAndAllButPassLogged) {
    linkDevice();
    struct Case {
        const char* name;
        ZatcaReportResult answer;
        // The columns as stored: null for an empty list, otherwise the list as the text of a JSON
        // array.
        Json errors, warnings;
        bool logged;
    } cases[] = {
        {"pass", {"PASS", "hash-1", "uuid-1", {}, {}}, nullptr, nullptr, false},
        {"warning", {"WARNING", "hash-2", "uuid-2", {}, {"BR-KSA-08 seller id"}}, nullptr, "[\"BR-KSA-08 seller id\"]", true},
        {"error", {"ERROR", "hash-3", "uuid-3", {"BR-01", "BR-02"}, {}}, "[\"BR-01\",\"BR-02\"]", nullptr, true},
    };
    for (const Case& c : cases) {
        answerWith(c.answer);
        const Sell sale = sold({line("i2", "i2-u", 1, 10)});
        // The log grows over the cases. Its length before the report marks where this case's own
        // text starts, so a line logged for the warning case can't satisfy the error case.
        const QString before = appLog();
        report(sale);
        const Json row = zatcaRow(sale);
        EXPECT_EQ(qstr(row["zatcaStatus"]), c.answer.status) << c.name;
        EXPECT_EQ(qstr(row["zatcaHash"]), c.answer.invoiceHash) << c.name;
        EXPECT_EQ(qstr(row["zatcaUuid"]), c.answer.uuid) << c.name;
        EXPECT_EQ(row["zatcaErrors"], c.errors) << c.name;
        EXPECT_EQ(row["zatcaWarnings"], c.warnings) << c.name;
        EXPECT_TRUE(row["zatcaReportedAt"].is_string()) << c.name;
        const QString added = appLog().mid(before.size());
        EXPECT_EQ(added.contains(QStringLiteral("zatca.reportSale")), c.logged) << c.name;
        if (c.logged) {
            EXPECT_TRUE(added.contains(QStringLiteral("invoiceNo=%1 status=%2").arg(sale.invoiceNo, c.answer.status))) << c.name;
        }
    }
}

TEST_F(SaleDispatch, NotesAndReturnsCarryTheirSaleNumberAndFailuresAreLogged) {
    linkDevice();
    answerWith({"PASS", "h", "u", {}, {}});
    const Sell sale = sold({line("i2", "i2-u", 3, 10)});
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
    ASSERT_TRUE(ret);
    // The return goes first, so it is sent[0], and it must name the invoice number of the sale it
    // came from. The sale reported after it names none.
    report(*ret);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].referencedNo, sale.invoiceNo);
    report(sale);
    EXPECT_FALSE(sent.back().referencedNo);

    answerWith({"throw", {}, {}, {}, {}});
    // The exception must end in the log: if it came out of report(), the test would fail here. The
    // sale already passed once, so the row shows whether a failed attempt overwrites an outcome.
    report(sale);
    EXPECT_TRUE(appLog().contains(QStringLiteral("socket closed (invoiceNo=%1)").arg(sale.invoiceNo)));
    EXPECT_EQ(qstr(zatcaRow(sale)["zatcaStatus"]), QStringLiteral("PASS"));  // the earlier outcome stays
}

TEST_F(SaleDispatch, OneDocumentIsNeverReportedTwiceAtOnce) {
    linkDevice();
    const Sell sale = sold({line("i2", "i2-u", 1, 10)});
    // A second report of the same sale starts while the first is with the gateway.
    answerWith({"PASS", "h", "u", {}, {}}, [&] { report(sale); });
    // The hook calls report() again from inside this one. The inner call has to return without
    // reaching the gateway, or the list would hold two entries.
    report(sale);
    EXPECT_EQ(sent.size(), 1u);
    // A script without the hook. The second entry shows that the sale is held back only while its
    // report runs and may be sent again afterwards.
    answerWith({"PASS", "h", "u", {}, {}});
    report(sale);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(SaleDispatch, StoredDocumentsAreHandedToTheDispatchAfterTheirCommit) {
    linkDevice();
    answerWith({"PASS", "h", "u", {}, {}});
    // The facade's own sale road reports through its installed dispatch once the loop runs.
    const auto stored = awaitBlocking(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
    ASSERT_TRUE(stored);
    // Storing the sale must not wait for the gateway: nothing has been sent when createSale hands
    // its result back, and the report starts when the events are processed.
    EXPECT_TRUE(sent.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].invoiceNo, stored->invoiceNo);
}

TEST_F(SaleDispatch, ASaleOfAClosedServiceIsNotReportedAfterwards) {
    // The report starts on the next turn of the loop; by then the services that made the sale
    // may be gone (a closed database, the next test), and nothing of theirs may be touched.
    struct Recorder final : SaleReporter {
        explicit Recorder(std::shared_ptr<int> calls) : calls(std::move(calls)) {}
        QCoro::Task<void> reportSale(Sell) override {
            ++*calls;
            co_return;
        }
        // Shared with the test, so the count can still be read after the services and the recorder
        // are gone.
        std::shared_ptr<int> calls;
    };
    auto calls = std::make_shared<int>(0);
    sales->setSaleReporter(std::make_shared<Recorder>(calls));
    ASSERT_TRUE(create(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
    // Has to come after the sale is stored and before the loop turns: the report is then still
    // pending when its owner goes.
    sales.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(*calls, 0);
}

}  // namespace
}  // namespace korvi::test
