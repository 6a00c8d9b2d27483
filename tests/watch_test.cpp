/* --watch in-process: the switches it does not go with, and a log on
 * standard input, which is read once as without --watch.  The watch itself
 * is tried on the real program by watch_check.sh. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_platform.h"
#include "period_log/calendar/period.h"
#include "run/run_plan.h"
#include "run_options.h"
#include "walk/line_walk.h"
#include "test_support.h"

namespace {

const CalendarDay TODAY{12, 14, 2026};
const std::string LOG = log_line("12/01", "00:10:00", "120", "SAKURA") + log_line("12/09", "00:00:30", "1780", "KITA");

TEST(WatchTest, GoesWithNoObjectTableOrCheck)
{
    std::string path = write_temporary_file("ZAV.LOG", LOG);
    std::vector<std::string> environment{"ZAVADUV=" + path.substr(0, path.size() - 7)};
    for (const char* other : {"--json", "--csv", "--check"}) {
        SCOPED_TRACE(other);
        InProcessRun run = run_in_process({"--watch", other, "ZAV.LOG"}, {TODAY}, environment);
        EXPECT_EQ(run.status, 2);
        /* Under --json the error is in UTF-8, as every line of the run. */
        std::string why = "zavcalc: 「--watch」と「" + std::string(other) + "」は一緒に使えません。\n";
        if (std::string(other) != "--json")
            why = cp932(why);
        EXPECT_NE(capture_error_output().find(why), std::string::npos) << capture_error_output();
    }
}

TEST(WatchTest, StandardInputIsReadOnce)
{
    for (const char* form : {"--oneline", "/a"}) {
        SCOPED_TRACE(form);
        InProcessRun once = run_in_process({form, "-"}, {TODAY}, {}, LOG);
        InProcessRun watched = run_in_process({"--watch", form, "-"}, {TODAY}, {}, LOG);
        EXPECT_EQ(watched.status, 0);
        EXPECT_EQ(watched.output, once.output);
        EXPECT_NE(capture_error_output().find(cp932("zavcalc: 標準入力のログは一度だけ集計します。\n")),
                  std::string::npos)
            << capture_error_output();
    }
}

/* What a run's tallies come to once finished: each history period's
 * month and figures, each day's accesses, each net's row and each cell of
 * each net in each period. */
std::vector<int64_t> finished_figures(PlannedRun* run, const AccountingPeriod* period, const RunPlan* plan)
{
    line_walk_finish(&run->walk);
    history_finish(&run->history);
    days_finish(&run->days, period, &run->daysView);
    run->netCount = nets_finish(&run->nets, &run->netsTotal);
    nets_by_period_finish(&run->netsByPeriod);
    std::vector<int64_t> got;
    for (uint64_t i = 0; i < run->history.count; i++) {
        const HistoryPeriod& p = run->history.periods[i];
        got.insert(got.end(), {p.month, p.yearsOn, static_cast<int64_t>(p.figures.accesses), p.figures.fee});
    }
    for (int d = 0; d < run->daysView.dayCount; d++)
        got.push_back(static_cast<int64_t>(run->daysView.days[d].accesses));
    for (uint64_t i = 0; i < run->netCount; i++)
        got.insert(got.end(), {static_cast<int64_t>(run->nets.rows.slots[i].length),
                               static_cast<int64_t>(run->nets.rows.slots[i].figures.accesses)});
    for (uint64_t i = 0; i < run->netsByPeriod.cellCount; i++)
        got.insert(got.end(), {run->netsByPeriod.cells[i].net, run->netsByPeriod.cells[i].figures.fee});
    EXPECT_TRUE(plan->nets && plan->netsByPeriod && plan->days);
    return got;
}

/* A copy of the kept run, finished; the kept run left as it was. */
std::vector<int64_t> drawn_from(const PlannedRun* kept, const AccountingPeriod* period, const RunPlan* plan)
{
    static PlannedRun copy;
    EXPECT_TRUE(copy_planned_run(kept, &copy, plan));
    std::vector<int64_t> got = finished_figures(&copy, period, plan);
    release_planned_run(&copy);
    return got;
}

void add_lines(PlannedRun* run, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        line_walk_add_line(&run->walk, LineText{line.data(), line.size()});
}

/* The run a watch keeps between drawings and the copy each drawing
 * finishes go on apart: lines added to the copy leave the kept run as it
 * was, finishing the copy leaves it to read on, and each comes to what a
 * run of its own lines alone comes to. */
TEST(WatchTest, AKeptRunsCopyGoesOnApart)
{
    capture_reset();
    capture_set_dates({TODAY});
    AccountingPeriod period{};
    read_today(&period);
    period.startDay = 1;
    period.dayCount = compute_period(&period);
    RunOptions options{};
    options.showHistory = options.showDays = options.showNets = options.showNetsByPeriod = 1;
    RunPlan plan = plan_run(&options);
    const std::vector<std::string> before{log_line("10/20", "00:10:00", "80", "OLD", ""),
                                          log_line("12/01", "00:10:00", "120", "SAKURA", "")};
    const std::vector<std::string> after{log_line("12/09", "00:00:30", "1780", "KITA", ""),
                                         log_line("12/09", "00:00:30", "20", "SAKURA", "")};
    std::vector<std::string> whole = before;
    whole.insert(whole.end(), after.begin(), after.end());

    static PlannedRun kept, alone, copy;
    ASSERT_TRUE(start_planned_run(&alone, &period, &options, &plan, nullptr));
    line_walk_keep_from(&alone.walk, &period);
    add_lines(&alone, before);
    std::vector<int64_t> ofBefore = drawn_from(&alone, &period, &plan);
    add_lines(&alone, after);
    std::vector<int64_t> ofWhole = drawn_from(&alone, &period, &plan);
    release_planned_run(&alone);
    ASSERT_NE(ofBefore, ofWhole);

    ASSERT_TRUE(start_planned_run(&kept, &period, &options, &plan, nullptr));
    line_walk_keep_from(&kept.walk, &period);
    add_lines(&kept, before);
    ASSERT_TRUE(copy_planned_run(&kept, &copy, &plan));
    add_lines(&copy, after);
    EXPECT_EQ(drawn_from(&kept, &period, &plan), ofBefore) << "lines added to the copy changed the kept run";
    EXPECT_EQ(finished_figures(&copy, &period, &plan), ofWhole);
    release_planned_run(&copy);
    add_lines(&kept, after);
    EXPECT_EQ(drawn_from(&kept, &period, &plan), ofWhole) << "finishing a copy changed the kept run";
    release_planned_run(&kept);
}

}  // namespace
