// The account picker's search per keystroke over a large chart: the linear filter the picker
// runs on every change of the field (figure: under 5 ms median over 10,000 accounts).
#include "korvi_shared/views/account_picker_state.h"

#include <benchmark/benchmark.h>

namespace {

QList<korvi::Account> chart(int count) {
    static const char* words[] = {"Cash", "Bank", "Customer", "Supplier", "Expense", "Revenue", "صندوق", "مصروفات"};
    QList<korvi::Account> accounts;
    accounts.reserve(count);
    for (int i = 0; i < count; ++i) {
        korvi::Account a;
        a.id = QString::number(i);
        a.accountNo = QString::number(1000 + i * 7);
        a.name = QString::fromUtf8(words[i % 8]) + QLatin1Char(' ') + QString::number(i);
        a.subType = i % 3 ? QStringLiteral("budget") : QStringLiteral("trading");
        accounts << a;
    }
    return accounts;
}

// Typing "sup" then "supplier 99" one key at a time, each key a full search as in the field.
void BM_AccountPickerKeystroke(benchmark::State& state) {
    korvi::AccountPickerState picker;
    picker.setAccounts(chart(static_cast<int>(state.range(0))));
    const QString typed = QStringLiteral("supplier 99");
    int i = 0;
    for (auto _ : state) {
        picker.textEdited(typed.left(i % typed.size() + 1));
        benchmark::DoNotOptimize(picker.results());
        ++i;
    }
}
BENCHMARK(BM_AccountPickerKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);

// The worst keystroke: a text no account holds, so every name is searched to the end.
void BM_AccountPickerNoMatch(benchmark::State& state) {
    const QList<korvi::Account> accounts = chart(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(korvi::searchAccounts(accounts, QStringLiteral("zzzz"), {}, 8));
}
BENCHMARK(BM_AccountPickerNoMatch)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
