/*
 * Times three small helpers that need no application object or database: generating an id,
 * formatting an amount and parsing a timestamp. The fixed inputs are built before the loops, and
 * DoNotOptimize keeps the compiler from dropping the unused results.
 */
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/number_helpers.h"

#include <benchmark/benchmark.h>

static void BM_BsonIdGenerate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(korvi::BsonId::generate());
}
BENCHMARK(BM_BsonIdGenerate);

static void BM_FormatCurrency(benchmark::State& state) {
    double v = 4820731.906;
    for (auto _ : state) benchmark::DoNotOptimize(korvi::formatCurrency(v));
}
BENCHMARK(BM_FormatCurrency);

static void BM_ParseDateTime(benchmark::State& state) {
    const std::string text = "2025-03-01T14:05:09.120457Z";
    for (auto _ : state) benchmark::DoNotOptimize(korvi::DateTime::parse(text));
}
BENCHMARK(BM_ParseDateTime);

BENCHMARK_MAIN();
