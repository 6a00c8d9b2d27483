/*
 * The per-line work, in nanoseconds a line: loading a log (finding each line
 * and handing it on), the in-period test, the field parsers and
 * summing a line into the totals, and the report's passes over a batch of
 * kept lines.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture_platform.h"
#include "period_log/read/log_load.h"
#include "period_log/year_walk/period_runs.h"
#include "totals/fitting_runs.h"
#include "totals/line_check.h"
#include "tallies/report_lines.h"
#include "totals/totals.h"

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
    const char* name = path.c_str();
    for (auto _ : state) {
        UsageTotals totals{};
        RunningTotals running{NetNames{"", ""}, &totals};
        LogList log = single_log(&name);
        read_kept_lines_of(&log, &period, KeptLineSink{add_kept_lines, &running});
        log_list_release(&log);
        benchmark::DoNotOptimize(totals.totalFee);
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
        add_to_totals(text, NetNames{"", ""}, &totals);
    }
    benchmark::DoNotOptimize(totals);
    per_line(state);
}

/* Batches of kept lines as loading hands them over: lines of varied
 * fees and times, all of one period, read where they lie. */
struct KeptBatches {
    std::string text;
    std::vector<LineText> lines;
};

const KeptBatches& kept_batches()
{
    static KeptBatches batches = [] {
        const size_t lines = 4096;
        KeptBatches made;
        std::vector<size_t> starts;
        srand(5);
        for (size_t i = 0; i < lines; i++) {
            char line[96];
            snprintf(line, sizeof line, "26/12/%02d 21:03:15     %02d:%02d:%02d %6d yen SAKURA-NET mail\n",
                     1 + rand() % 28, rand() % 24, rand() % 60, rand() % 60, rand() % 100000);
            starts.push_back(made.text.size());
            made.text += line;
        }
        made.text.append(128, '\0');
        for (size_t i = 0; i < lines; i++) {
            size_t end = made.text.find('\n', starts[i]);
            made.lines.push_back(LineText{made.text.data() + starts[i], end - starts[i]});
        }
        return made;
    }();
    return batches;
}

/* Runs work over the kept batches, SINK_BATCH lines a call. */
template <typename Work>
void over_kept_batches(benchmark::State& state, Work work)
{
    const std::vector<LineText>& lines = kept_batches().lines;
    for (auto _ : state) {
        for (size_t i = 0; i < lines.size(); i += SINK_BATCH)
            work(lines.data() + i, SINK_BATCH);
    }
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SumKeptLines(benchmark::State& state)
{
    UsageTotals totals{};
    RunningTotals running{NetNames{"", ""}, &totals};
    over_kept_batches(state, [&](const LineText* lines, size_t count) {
        add_kept_lines(&running, lines, count);
        benchmark::DoNotOptimize(totals);
    });
}

/* Finding that a batch is one run of the latest period (the report's
 * first pass over its lines). */
void BM_LatestPeriodRun(benchmark::State& state)
{
    RunRule rule{1, 12, true, 0, 0, nullptr};
    over_kept_batches(state, [&](const LineText* lines, size_t count) {
        benchmark::DoNotOptimize(run_length(lines, count, &rule));
    });
}

/* Counting the lines of a run that do not fit the layout (the report's
 * note), none of them cut. */
void BM_CountMisfits(benchmark::State& state)
{
    LongLines noLongLines{};
    over_kept_batches(state, [&](const LineText* lines, size_t count) {
        LongLineCursor cursor{&noLongLines, 0};
        benchmark::DoNotOptimize(count_misfits(lines, 0, count, &cursor));
    });
}

/* The report's whole sink over the batches: the walk's runs, the sums
 * and the misfits. */
void BM_ReportSink(benchmark::State& state)
{
    ReportLines report = report_lines_start(NetNames{"", ""}, 1);
    report.countsMisfits = true;
    LineWalk walk;
    line_walk_start(&walk, 1);
    report_lines_join(&report, &walk);
    LineText first = kept_batches().lines[0];
    line_walk_add_line(&walk, first);
    over_kept_batches(state, [&](const LineText* lines, size_t count) {
        line_walk_take(&walk, lines, count);
        benchmark::DoNotOptimize(report.latest);
    });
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
BENCHMARK(BM_SumKeptLines);
BENCHMARK(BM_LatestPeriodRun);
BENCHMARK(BM_CountMisfits);
BENCHMARK(BM_ReportSink);

}  // namespace

BENCHMARK_MAIN();
