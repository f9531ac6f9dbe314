#pragma once
// The production views' states over the production fixture (a chart, a user without
// "sellIntoMinus", the production hooks), with the central state and the string table in force.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/utils/navigator_key.h"
#include "tests/production/production_fixture.h"

namespace korvi::test {

class ProductionScreenFixture : public ProductionFixture {
protected:
    void SetUp() override {
        ProductionFixture::SetUp();
        provider.init(*service, *shared);
        installSLogicTextLookup();
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
    }
    void TearDown() override {
        navigatorKey().detach();
        ProductionFixture::TearDown();
    }

    AppProvider provider;
};

}  // namespace korvi::test
