#pragma once
// The reports hub in a real window over a fresh korvi.db, for the view tests of its pages.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/reports/reports_registration.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/support/calendar_pick.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>

namespace korvi::test {

// The reports hub's world: a device with the default chart, a signed-in user with "reports" (whose
// shift is open) and a finished shift of another user two days ago.
struct ReportsWindow {
    explicit ReportsWindow(const char* language) : kit(QString::fromLatin1(language), 1400, 1000) {
        installUiKit(kit.view().engine());
        registerFinanceTypes();
        registerReportTypes();
        DatabaseService& db = kit.database();
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        device.currentJournalEntry = QStringLiteral("000000000");
        db.deviceHelper->createDevice(device);
        db.initDevice();
        db.database().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
        });
        db.applicationStarted();
        provider.init(db, kit.settings(), &kit.locale());
        kit.setContextProperty("appProvider", &provider);
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("reports")};
        provider.setUser(db.userHelper->createUser(u));  // opens a shift now
        Session past;
        past.id = BsonId::generate();
        past.user = QStringLiteral("u2");
        past.userName = QStringLiteral("Ali");
        past.started = DateTime::now().addDays(-2);
        past.finished = DateTime::now().addDays(-2).addMicros(3600LL * 1000000);
        db.database().insertRow("sessions", past.toMap());
    }
    bool visible(const char* name) {
        QQuickItem* item = kit.item(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    bool viewerOpen() {
        QObject* viewer = kit.object(QStringLiteral("reportViewer"));
        return viewer && viewer->property("opened").toBool();
    }
    void closeViewer() {
        QMetaObject::invokeMethod(kit.object(QStringLiteral("reportViewer")), "close");
        ViewKit::waitFor([&] { return !viewerOpen(); });
    }
    // A day picked in the period card's calendar.
    bool pickDay(const char* field, const QString& day) {
        if (!kit.click(QString::fromLatin1(field))) return false;
        return pickInCalendar(kit, QStringLiteral("reportDayPicker"), QDate::fromString(day, Qt::ISODate));
    }
    bool taxLoaded() {
        QObject* tax = kit.object(QStringLiteral("taxReportState"));
        return tax && !tax->property("loading").toBool() && tax->property("hasDocument").toBool();
    }

    ViewKit kit;
    AppProvider provider;
};

}  // namespace korvi::test
