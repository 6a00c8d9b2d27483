/*
 * The per-line work, in nanoseconds a line: loading a log (finding each line
 * and copying it into its slot), the in-period test, the field parsers and
 * summing a line into the totals.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture_platform.h"
#include "log_load.h"
#include "totals.h"

namespace {

const char SAMPLE_LINE[] = "26/12/05 21:03:15     00:12:34    120 yen SAKURA-NET mail";

LineText sample_text()
{
    return LineText{SAMPLE_LINE, sizeof SAMPLE_LINE - 1};
}

/* A log of count lines, all dated in December or all in October, in a file. */
std::string write_log(size_t count, bool inPeriod, bool crlf)
{
    std::string line = SAMPLE_LINE;
    if (!inPeriod)
        line.replace(3, 2, "10");
    line += crlf ? "\r\n" : "\n";
    std::string path = "/tmp/zavcalc-bench-" + std::to_string(getpid()) + (inPeriod ? "-in" : "-out") +
                       (crlf ? "-crlf" : "") + ".log";
    FILE* file = fopen(path.c_str(), "wb");
    for (size_t i = 0; i < count; i++)
        fwrite(line.data(), 1, line.size(), file);
    fclose(file);
    return path;
}

void load(benchmark::State& state, bool inPeriod, bool crlf)
{
    const size_t lines = 200000;
    std::string path = write_log(lines, inPeriod, crlf);
    AccountingPeriod period{};
    period.startMonth = 12;
    period.startDay = 1;
    for (auto _ : state) {
        LogTable table{};
        UsageTotals totals{};
        RunningTotals running{"", &totals};
        load_log(path.c_str(), &period, &table, KeptLineSink{add_kept_lines, &running});
        benchmark::DoNotOptimize(table.recordCount);
        log_table_release(&table);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    remove(path.c_str());
}

void BM_LoadDroppedLines(benchmark::State& state) { load(state, false, false); }
void BM_LoadKeptLines(benchmark::State& state) { load(state, true, false); }
void BM_LoadKeptCrlfLines(benchmark::State& state) { load(state, true, true); }
void BM_LoadDroppedCrlfLines(benchmark::State& state) { load(state, false, true); }

void per_line(benchmark::State& state)
{
    state.counters["ns_per_line"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InPeriodTest(benchmark::State& state)
{
    AccountingPeriod period{};
    period.startMonth = 12;
    period.startDay = 1;
    for (auto _ : state) {
        LineDate date = read_line_date(SAMPLE_LINE, sizeof SAMPLE_LINE - 1);
        benchmark::DoNotOptimize(is_in_period(&period, date.month, date.day));
    }
    per_line(state);
}

void BM_ParseFee(benchmark::State& state)
{
    LineText text = sample_text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(parse_fee(text));
    }
    per_line(state);
}

void BM_ParseDuration(benchmark::State& state)
{
    LineText text = sample_text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(parse_duration(text));
    }
    per_line(state);
}

void BM_NetMatch(benchmark::State& state)
{
    LineText text = sample_text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(net_matches(text, "SAKURA"));
    }
    per_line(state);
}

void BM_AddToTotals(benchmark::State& state)
{
    LineText text = sample_text();
    UsageTotals totals{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        add_to_totals(text, "", &totals);
    }
    benchmark::DoNotOptimize(totals);
    per_line(state);
}

BENCHMARK(BM_LoadDroppedLines);
BENCHMARK(BM_LoadDroppedCrlfLines);
BENCHMARK(BM_LoadKeptLines);
BENCHMARK(BM_LoadKeptCrlfLines);
BENCHMARK(BM_InPeriodTest);
BENCHMARK(BM_ParseFee);
BENCHMARK(BM_ParseDuration);
BENCHMARK(BM_NetMatch);
BENCHMARK(BM_AddToTotals);

}  // namespace

BENCHMARK_MAIN();
