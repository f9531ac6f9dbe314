#pragma once
// The settings pages over a fresh korvi.db: a device with its chart, the central state and a
// signed-in user with the roles a test asks for.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/settings_registration.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "tests/sales/sale_road_fixture.h"

#include <memory>

namespace korvi::test {

class SettingsFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        registerSettingsTypes();
        seedDevice();
        seedChart();
        provider.init(*service, *shared);
    }

    User logIn(const QStringList& roles) {
        User u = makeUser(QStringLiteral("mona%1").arg(++_users), QStringLiteral("Mona"));
        u.roles = roles;
        const auto stored = service->userHelper->createUser(u);
        EXPECT_TRUE(stored.has_value());
        provider.setUser(*stored);
        return *stored;
    }
    static QStringList administratorRoles() { return canonicalRoleNames(); }
    // A page's state over the central state, as its view makes it.
    template <typename T>
    std::unique_ptr<T> page() {
        auto state = std::make_unique<T>();
        state->setProvider(&provider);
        return state;
    }

    AppProvider provider;

private:
    int _users = 0;
};

}  // namespace korvi::test
