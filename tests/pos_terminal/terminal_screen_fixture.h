#pragma once
// A primary serving on 127.0.0.1 and, beside it, a terminal with its own korvi.db, central state
// and router, its screens talking to the primary through the fixture's client.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/terminal/terminal_screen_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/device/device_helper.h"
#include "tests/pos_terminal/pos_terminal_fixture.h"

#include <QFile>
#include <QSignalSpy>

namespace korvi::test {

// While it lives, the terminal's screens talk through `client`, ending the process is recorded
// in `exits` and the 4-second bar is `bar`.
struct TerminalScreenSeams {
    TerminalScreenSeams(PosTerminalApiClient& client, MessageBarModel& bar, QList<int>& exits) {
        TerminalScreenState::setDefaultClient(&client);
        TerminalScreenState::setProcessExit([&exits](int code) { exits << code; });
        setRootMessageBar(&bar);
    }
    ~TerminalScreenSeams() {
        setRootMessageBar(nullptr);
        TerminalScreenState::setProcessExit(nullptr);
        TerminalScreenState::setDefaultClient(nullptr);
    }
};

class TerminalScreenFixture : public PosTerminalFixture {
protected:
    void SetUp() override {
        PosTerminalFixture::SetUp();
        seams = std::make_unique<TerminalScreenSeams>(api, bar, exits);
    }
    void TearDown() override {
        seams.reset();
        provider.reset();
        terminal.reset();
        terminalShared.reset();
        terminalEnv.reset();
        PosTerminalFixture::TearDown();
    }

    // The terminal's own korvi.db (the secret key stays the process's one), its device row
    // linked to the primary when asked, and its central state.
    void openTerminal(bool linked = true) {
        const QByteArray own = qgetenv("KORVI_APP_SUPPORT_DIR");
        terminalEnv = std::make_unique<TempAppSupport>();
        terminalShared = std::make_unique<LocalShared>(terminalEnv->file(QStringLiteral("store.bl")));
        terminal = std::make_unique<DatabaseService>(*terminalShared);
        terminal->open();
        qputenv("KORVI_APP_SUPPORT_DIR", own);
        addTerminalDevice(*terminal, linked);
        provider = std::make_unique<AppProvider>();
        provider->init(*terminal, *terminalShared);
    }
    // An item of the primary's sold in one unit at `price` including 15 % VAT, found by `barcode`
    // when one is given.
    void addPricedItem(const QString& id, double price, const QString& barcode = {}) {
        Item item;
        item.id = id;
        item.name = id;
        item.taxPerc = 15;
        item.qty = 100;
        item.unit = id + "-u";
        Json row = item.toMap();
        row.erase("units");
        db().insertRow("items", row);
        ItemUnit u;
        u.id = id + "-u";
        u.item = id;
        u.unitId = QStringLiteral("uom");
        u.name = QStringLiteral("cup");
        u.qty = 1;
        u.price = price;
        u.serialNo = barcode;
        db().insertRow("item_units", u.toMap());
    }
    Device terminalDevice() const { return *terminal->device; }
    // The terminal's own device row, linked to this fixture's primary when asked.
    void addTerminalDevice(DatabaseService& database, bool linked) {
        Device d;
        d.uuid = QStringLiteral("term-1");
        d.companyName = QStringLiteral("Till");
        d.shopName = QStringLiteral("Till");
        d.taxNo = QStringLiteral("399999999900003");
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = QStringLiteral("000000000");
        if (linked) {
            d.posTerminalMode = true;
            d.primaryHost = QStringLiteral("127.0.0.1");
            d.primaryDeviceId = service->device->id;
            d.primaryDeviceName = QStringLiteral("Shop — Shop");
        }
        database.deviceHelper->createDevice(d);
        database.initDevice();
    }
    // Runs the loop until `state` has emitted `signal` once more.
    template <typename State, typename Signal>
    bool waitSignal(State* state, Signal signal, int timeoutMs = 8000) {
        QSignalSpy spy(state, signal);
        return spy.count() > 0 || spy.wait(timeoutMs);
    }

    std::unique_ptr<TempAppSupport> terminalEnv;
    std::unique_ptr<LocalShared> terminalShared;
    std::unique_ptr<DatabaseService> terminal;
    std::unique_ptr<AppProvider> provider;
    Router router{[this]() -> const User* { return provider && provider->user() ? &*provider->user() : nullptr; }};
    MessageBarModel bar;
    QList<int> exits;
    std::unique_ptr<TerminalScreenSeams> seams;
};

}  // namespace korvi::test
