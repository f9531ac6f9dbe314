// The report aggregators over one busy day: 5,000 sales documents of five lines each (sales,
// returns and notes of several users), as the sales report and the shift close hand them over.
#include "korvi_shared/sales/sales_utils.h"
#include "korvi_shared/sales/session_utils.h"

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

std::vector<Sell> oneDay() {
    static const char* const kTypes[] = {"Cash", "Cash", "E-Payment", "Delayed", "Dual", "Return", "CreditNote", "DebitNote"};
    std::vector<Sell> day;
    day.reserve(5000);
    for (int s = 0; s < 5000; ++s) {
        Sell sale;
        sale.type = QString::fromLatin1(kTypes[s % 8]);
        const double sign = sale.type == QLatin1String("Return") ? -1 : 1;
        sale.user = QStringLiteral("user-%1").arg(s % 7);
        sale.userName = QStringLiteral("Cashier %1").arg(s % 7);
        for (int l = 0; l < 5; ++l) {
            SellItem line;
            line.qty = sign * (1 + l);
            line.price = 10 + l;
            line.tax = 1.5;
            sale.items.push_back(line);
        }
        sale.total = sign * 172.5;
        sale.tax = sign * 22.5;
        sale.cash = sale.type == QLatin1String("Cash") ? sale.total : 0;
        sale.ePayment = sale.type == QLatin1String("E-Payment") ? sale.total : 0;
        day.push_back(std::move(sale));
    }
    return day;
}

void BM_SalesReportOfOneDay(benchmark::State& state) {
    const std::vector<Sell> day = oneDay();
    SalesUtils utils;
    for (auto _ : state) {
        // The report screen hands over the list it has just fetched.
        state.PauseTiming();
        std::vector<Sell> fetched = day;
        state.ResumeTiming();
        utils.generateData(std::move(fetched), QStringLiteral("customer"), QStringLiteral("user-1"));
        benchmark::DoNotOptimize(utils.data().total);
    }
}
BENCHMARK(BM_SalesReportOfOneDay)->Unit(benchmark::kMillisecond);

void BM_ShiftReportOfOneDay(benchmark::State& state) {
    const std::vector<Sell> day = oneDay();
    SessionUtils utils;
    for (auto _ : state) {
        utils.generateData(day);
        benchmark::DoNotOptimize(utils.totalPrice);
    }
}
BENCHMARK(BM_ShiftReportOfOneDay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
