/* The views' batch steps against their line steps: the walk's batches for
 * history and for the report's sums, the days and nets (fields read a
 * batch at a time, with the fast readers where the processor has them)
 * give what line_walk_add_line gives line by line; and read_history gives the same with the fast loops and
 * without.  The line steps themselves are held against written
 * expectations in views_rules_test. */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "fast/processor_check.h"
#include "test_support.h"
#include "views/views.h"
#include "period_log/year_walk/period_runs.h"
#include "walk/line_walk.h"
#include "walked_history.h"

namespace {

/* A line of a log kept for years: mostly in time order, months moving on
 * now and then (a year end among them), some undated, out of order or of
 * odd shapes,
 * fees and times of every width. */
std::string random_line(std::mt19937& random, int* month, int* day)
{
    auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
    if (pick(20) == 0) {
        *month = *month % 12 + 1 + (pick(8) == 0 ? pick(6) : 0);
        *month = (*month - 1) % 12 + 1;
        *day = 1;
    }
    if (pick(4) == 0)
        *day = 1 + pick(31);
    char date[16];
    switch (pick(25)) {
    case 0: snprintf(date, sizeof date, "%02d/00", *month); break;          /* day 0: undated */
    case 1: snprintf(date, sizeof date, "%02d/%02d", 13 + pick(3), *day); break;
    case 2: snprintf(date, sizeof date, "%d/%d", *month, *day); break;     /* one digit each */
    case 3: snprintf(date, sizeof date, "%02d/%02d", *month, 29 + pick(7)); break;
    case 4: snprintf(date, sizeof date, "%02d/%02d", 1 + pick(12), 1 + pick(28)); break;   /* out of order */
    default: snprintf(date, sizeof date, "%02d/%02d", *month, *day); break;
    }
    const char* times[] = {"00:01:00", "01:59:59", " 1: 2: 3", "-1:00:00", "99:99:99", "0a:01:00"};
    const char* fees[] = {"10", "120", "9999999", "0", "", "12345678901234567890"};
    const char* nets[] = {"SAKURA-NET", "KITANET", "", "NIJI x", "A\x82\xa0\x82\xa2", "VERY-LONG-NAME-OF-A-NET-THAT-RUNS-ON"};
    std::string line = log_line(date, times[pick(6)], fees[pick(6)], nets[pick(6)], "");
    if (pick(30) == 0)
        line.resize(static_cast<size_t>(pick(40)));
    return line;
}

std::vector<std::string> random_log(std::mt19937& random, size_t lines)
{
    int month = 1 + static_cast<int>(random() % 12), day = 1;
    std::vector<std::string> log;
    for (size_t i = 0; i < lines; i++)
        log.push_back(random_line(random, &month, &day));
    return log;
}

/* Half of the lines (long enough to hold a name) given other names, for
 * the nets' caches of short names: the chosen net's, eight bytes the same,
 * about sixteen bytes (where a cache's key ends; some of them alike in
 * all sixteen), or many; ending the
 * line, before a word, or before a carriage return that the line kept. */
void give_odd_names(std::mt19937& random, std::vector<std::string>* log)
{
    for (std::string& line : *log) {
        if (line.size() <= COLUMN_NET_NAME || random() % 2 == 0)
            continue;
        unsigned kind = random() % 5;
        std::string name = kind == 0   ? "N1"
                           : kind == 1 ? "SAMEHEAD" + std::to_string(random() % 3000)
                           : kind == 2 ? std::string(14 + random() % 5, 'L') + std::string(random() % 2, '0' + random() % 3)
                                       : "N" + std::to_string(random() % 3000);
        const char* after[] = {"", " mail", "\r", " mail\r"};
        line = line.substr(0, COLUMN_NET_NAME) + name + after[random() % 4];
    }
}

std::vector<LineText> texts_of(const std::vector<std::string>& lines)
{
    std::vector<LineText> texts;
    for (const std::string& line : lines)
        texts.push_back(LineText{line.data(), line.size()});
    return texts;
}

std::string mmdd(int month, int day)
{
    char date[16];
    snprintf(date, sizeof date, "%02d/%02d", month, day);
    return date;
}

/* Each field of a that the pointers to members name is that of b. */
template <typename Record, typename... Fields>
void expect_same_fields(const Record& a, const Record& b, Fields... fields)
{
    auto same = [&](auto field) { EXPECT_EQ(a.*field, b.*field); };
    (same(fields), ...);
}

void expect_same_figures(const Figures& a, const Figures& b)
{
    expect_same_fields(a, b, &Figures::accesses, &Figures::fee, &Figures::seconds);
}

void expect_same_walk(const PeriodWalk& a, const PeriodWalk& b)
{
    expect_same_fields(a, b, &PeriodWalk::month, &PeriodWalk::yearsOn);
}

void expect_same_rule(const YearRule& a, const YearRule& b)
{
    expect_same_walk(a.walk, b.walk);
    expect_same_fields(a, b, &YearRule::writtenMonth, &YearRule::waiting);
    if (a.waiting && b.waiting) {
        EXPECT_EQ(a.beforeWaiting, b.beforeWaiting);
        expect_same_fields(a.waitingDate, b.waitingDate, &LineDate::month, &LineDate::day);
    }
}

void expect_same_history(const History& a, const History& b)
{
    ASSERT_EQ(a.count, b.count);
    for (uint64_t i = 0; i < a.count; i++) {
        expect_same_fields(a.periods[i], b.periods[i], &HistoryPeriod::yearsOn, &HistoryPeriod::month);
        expect_same_figures(a.periods[i].figures, b.periods[i].figures);
    }
    expect_same_walk(a.walk, b.walk);
    expect_same_figures(a.waiting, b.waiting);
}

void expect_same_sums(const UsageTotals& a, const UsageTotals& b)
{
    expect_same_fields(a, b, &UsageTotals::totalFee, &UsageTotals::totalSeconds, &UsageTotals::netAccessCount,
                       &UsageTotals::netFee, &UsageTotals::netSeconds);
}

void expect_same_line_sums(const LineSums& a, const LineSums& b)
{
    expect_same_fields(a, b, &LineSums::lines, &LineSums::misfits);
    expect_same_sums(a.sums, b.sums);
}

void expect_same_report_lines(const ReportLines& a, const ReportLines& b)
{
    expect_same_walk(a.walk, b.walk);
    expect_same_line_sums(a.latest, b.latest);
    expect_same_line_sums(a.waiting, b.waiting);
    expect_same_line_sums(a.others, b.others);
}

AccountingPeriod random_period(std::mt19937& random)
{
    AccountingPeriod period{};
    period.todayYear = 2026;
    period.todayMonth = static_cast<uint8_t>(1 + random() % 12);
    period.todayDay = static_cast<uint8_t>(1 + random() % 28);
    period.startDay = static_cast<uint16_t>(1 + random() % 31);
    period.startMonth = static_cast<int16_t>(period.todayDay >= period.startDay ? period.todayMonth
                                             : period.todayMonth == 1 ? 12 : period.todayMonth - 1);
    return period;
}

/* Batches of the sizes loading hands on, and of others. */
size_t batch_size(std::mt19937& random)
{
    return random() % 3 == 0 ? 256 : 1 + random() % 600;
}

/* The lanes count only lines that the plain rule takes, and stop short of
 * the plain count only at a line whose date fields are of another shape. */
TEST(ViewsModelTest, RunLengthsAreThePlainRulesCount)
{
    std::mt19937 random(31);
    int wholeRuns = 0;   /* rounds where the lanes counted a run of four or more to its end */
    for (int round = 0; round < 3000; round++) {
        std::vector<std::string> log = random_log(random, 1 + random() % 40);
        std::vector<LineText> texts = texts_of(log);
        LineDate first = read_line_date(texts[0].bytes, texts[0].length);
        AccountingPeriod report = random_period(random);
        RunRule rule{static_cast<uint16_t>(1 + random() % 31), 1 + static_cast<int>(random() % 12), random() % 2 == 0,
                     0, 0, random() % 2 == 0 ? &report : nullptr};
        if (random() % 2 == 0) {
            rule.month = first.month;
            rule.day = first.day;
        }
        if (random() % 2 == 0 && line_period_month(first, rule.startDay) != 0)
            rule.periodMonth = line_period_month(first, rule.startDay);
        /* none after a today in the rule's period, a third of the time */
        if (random() % 3 == 0) {
            AccountingPeriod today = random_period(random);
            today.startDay = rule.startDay;
            today.startMonth = static_cast<int16_t>(rule.periodMonth);
            rule.notAfter = today_limit(&today);
        }
        size_t plainCount = 0;
        while (plainCount < texts.size() &&
               line_in_run(read_line_date(texts[plainCount].bytes, texts[plainCount].length), &rule))
            plainCount++;
        avoid_fast_loops(true);
        ASSERT_EQ(run_length(texts.data(), texts.size(), &rule), plainCount);
        avoid_fast_loops(false);
        size_t fast = run_length(texts.data(), texts.size(), &rule);
        ASSERT_LE(fast, plainCount) << "round " << round;
        wholeRuns += fast == plainCount && fast >= 4;
        if (fast < plainCount) {
            /* stopped at a line of another shape */
            const std::string& line = log[fast];
            bool plainShape = line.size() >= 9 && isdigit(line[3]) && isdigit(line[4]) && !isdigit(line[5]) &&
                              isdigit(line[6]) && isdigit(line[7]) && !isdigit(line[8]);
            ASSERT_FALSE(plainShape) << "round " << round << ": " << line;
        }
    }
    if (ZAVCALC_VECTOR && fast_loops_in_use()) {
        EXPECT_GT(wholeRuns, 100);
    }
}

/* Every line that same_date_run counts is of the first's date, as
 * read_line_date reads it, whatever the lines' shapes (a NUL byte among
 * them now and then, Day fields longer than two digits); and of a day's lines written alike and the next
 * day's, it counts the first day's. */
TEST(ViewsModelTest, SameDateRunsAreOfTheFirstLinesDate)
{
    std::mt19937 random(58);
    for (int round = 0; round < 3000; round++) {
        std::vector<std::string> log = random_log(random, 1 + random() % 40);
        if (round % 2 == 0) {
            /* the first's bytes from the date on, and now and then a Day
             * field that runs past them */
            bool longDays = random() % 3 == 0;
            for (std::string& line : log) {
                line = line.substr(0, std::min<size_t>(line.size(), 3)) + log[0].substr(std::min<size_t>(log[0].size(), 3));
                if (longDays && line.size() > 8)
                    line.insert(8, std::to_string(1 + random() % 50));
            }
        }
        for (std::string& line : log) {
            if (!line.empty() && random() % 20 == 0)
                line[random() % std::min<size_t>(line.size(), 10)] = '\0';
        }
        std::vector<LineText> texts = texts_of(log);
        size_t n = same_date_run(texts.data(), texts.size());
        ASSERT_LE(n, texts.size());
        LineDate first = read_line_date(texts[0].bytes, texts[0].length);
        for (size_t k = 1; k < n; k++) {
            LineDate date = read_line_date(texts[k].bytes, texts[k].length);
            ASSERT_EQ(date.month, first.month) << "round " << round << ", line " << k;
            ASSERT_EQ(date.day, first.day) << "round " << round << ", line " << k;
            ASSERT_EQ(date.overlong, first.overlong) << "round " << round << ", line " << k;
        }
    }
    std::vector<std::string> days;
    for (int k = 0; k < 30; k++)
        days.push_back(log_line(k < 20 ? "12/05" : "12/06", "00:01:00", std::to_string(k), "N" + std::to_string(k % 3), ""));
    std::vector<LineText> texts = texts_of(days);
    EXPECT_EQ(same_date_run(texts.data(), texts.size()), 20u);
    EXPECT_EQ(same_date_run(texts.data() + 20, 10), 10u);
}

/* The year rule as the log is read, one dated line ahead, against its
 * definition over the whole log at once: each dated line between two
 * dated neighbours is out of order by line_out_of_order, and then undated;
 * the periods are the walk over the lines so taken. */
TEST(ViewsModelTest, TheStreamingYearRuleIsItsDefinition)
{
    std::mt19937 random(1999);
    for (int round = 0; round < 2000; round++) {
        std::vector<std::string> log = random_log(random, random() % 60);
        uint16_t startDay = static_cast<uint16_t>(1 + random() % 31);
        std::vector<LineDate> dates;
        std::vector<size_t> dated;   /* the indexes of the dated lines */
        for (const std::string& line : log) {
            dates.push_back(read_line_date(line.data(), line.size()));
            if (line_period_month(dates.back(), startDay) != 0)
                dated.push_back(dates.size() - 1);
        }
        std::vector<LineDate> taken = dates;
        for (size_t k = 1; k + 1 < dated.size(); k++) {
            if (line_out_of_order(dates[dated[k - 1]], dates[dated[k]], dates[dated[k + 1]], startDay))
                taken[dated[k]] = LineDate{0, 0, false};
        }
        /* the periods of the definition: (month, years on, lines) */
        std::vector<std::vector<int64_t>> expected;
        PeriodWalk walk = period_walk_start(startDay);
        for (const LineDate& date : taken) {
            WalkStep step = period_walk_add(&walk, date);
            if (step == WALK_NEW_PERIOD)
                expected.push_back({walk.month, walk.yearsOn, 0});
            if (step != WALK_NO_PERIOD)
                expected.back()[2]++;
        }
        AccountingPeriod period = random_period(random);
        period.startDay = startDay;
        WalkedHistory walked;
        walked_history_start(&walked, &period);
        History& history = walked.history;
        for (const std::string& line : log)
            walked_history_add_line(&walked, LineText{line.data(), line.size()});
        walked_history_finish(&walked);
        std::vector<std::vector<int64_t>> got;
        for (uint64_t i = 0; i < history.count; i++) {
            const HistoryPeriod& p = history.periods[i];
            got.push_back({p.month, p.yearsOn, static_cast<int64_t>(p.figures.accesses)});
        }
        ASSERT_EQ(got, expected) << "round " << round;
        history_release(&history);
    }
}

TEST(ViewsModelTest, HistoryBatchesAgreeWithTheLineStep)
{
    std::mt19937 random(2026);
    for (int round = 0; round < 300; round++) {
        std::vector<std::string> log = random_log(random, random() % 3000);
        std::vector<LineText> texts = texts_of(log);
        AccountingPeriod period = random_period(random);
        WalkedHistory lineByLine, batched;
        walked_history_start(&lineByLine, &period);
        walked_history_start(&batched, &period);
        for (const LineText& text : texts)
            walked_history_add_line(&lineByLine, text);
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            walked_history_add_lines(&batched, texts.data() + done, size);
            done += size;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_rule(batched.walk.rule, lineByLine.walk.rule);
        expect_same_history(batched.history, lineByLine.history);
        history_release(&lineByLine.history);
        history_release(&batched.history);
    }
}

/* Each net across the periods, fed in batches (runs of the latest period,
 * short names through the cache) and line by line: the same cells, with
 * names of every shape, and many names in some rounds, so that the
 * cache's slots are shared and taken over. */
TEST(ViewsModelTest, NetsByPeriodRunsAgreeWithTheLineStep)
{
    std::mt19937 random(1905);
    for (int round = 0; round < 200; round++) {
        std::vector<std::string> log = random_log(random, random() % 3000);
        if (round % 2 == 1)
            give_odd_names(random, &log);
        avoid_fast_loops(round % 4 == 3);   /* the plain runs' cache too */
        std::vector<LineText> texts = texts_of(log);
        AccountingPeriod period = random_period(random);
        NetNames chosen = round % 3 == 0 ? NetNames{"N1 ", ""} : round % 3 == 1 ? NetNames{"SAK", ""} : NetNames{"", ""};
        WalkedHistory lineByLineWalk, batchedWalk, aloneWalk;
        History& lineByLine = lineByLineWalk.history;
        History& batched = batchedWalk.history;
        History& alone = aloneWalk.history;
        NetsByPeriod expected, nets;
        walked_history_start(&lineByLineWalk, &period);
        walked_history_start(&batchedWalk, &period);
        walked_history_start(&aloneWalk, &period);   /* its sums its own, with no nets */
        ASSERT_TRUE(nets_by_period_start(&expected, chosen));
        ASSERT_TRUE(nets_by_period_start(&nets, chosen));
        lineByLine.nets = &expected;
        batched.nets = &nets;
        for (const LineText& text : texts) {
            walked_history_add_line(&lineByLineWalk, text);
            walked_history_add_line(&aloneWalk, text);
        }
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            walked_history_add_lines(&batchedWalk, texts.data() + done, size);
            done += size;
        }
        walked_history_finish(&lineByLineWalk);
        walked_history_finish(&batchedWalk);
        walked_history_finish(&aloneWalk);
        nets_by_period_finish(&expected);
        nets_by_period_finish(&nets);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_history(batched, alone);   /* its sums are the nets' cells' */
        expect_same_history(lineByLine, alone);
        ASSERT_EQ(nets.periodCount, expected.periodCount);
        ASSERT_EQ(nets.cellCount, expected.cellCount);
        for (uint64_t i = 0; i < nets.cellCount; i++) {
            NetRow got = cell_row(&nets, &nets.cells[i]);
            NetRow want = cell_row(&expected, &expected.cells[i]);
            EXPECT_EQ(std::string(got.name, got.length), std::string(want.name, want.length)) << i;
            EXPECT_EQ(got.chosen, want.chosen) << i;
            expect_same_figures(got.figures, want.figures);
            EXPECT_EQ(got.shareTenths, want.shareTenths);
        }
        for (uint64_t p = 0; p < nets.periodCount; p++)
            EXPECT_EQ(nets.firstCell[p], expected.firstCell[p]);
        avoid_fast_loops(false);
        nets_by_period_release(&expected);
        nets_by_period_release(&nets);
        history_release(&lineByLine);
        history_release(&batched);
        history_release(&alone);
    }
}

/* A log kept for years before the report's period: long runs of lines of
 * one period each, months in order, now and then an odd line, none that
 * passes the report's test; then a line of the report's period and a
 * random tail. */
std::vector<std::string> years_before_report(std::mt19937& random, const AccountingPeriod* period)
{
    auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
    std::vector<std::string> log;
    int month = 1 + pick(12), day = 1;
    for (int months = pick(30); months >= 0; months--) {
        for (int n = pick(400); n > 0; n--) {
            if (pick(8) == 0)
                day = day % 31 + 1;
            std::string line = pick(60) == 0 ? random_line(random, &month, &day)
                                             : log_line(mmdd(month, day).c_str(), "00:01:00", "10", "N", "");
            LineDate date = read_line_date(line.data(), line.size());
            if (!is_in_period(period, date.month, date.day))
                log.push_back(line);
        }
        month = month % 12 + 1;
    }
    log.push_back(log_line(mmdd(period->startMonth, period->startDay).c_str(), "00:01:00", "7", "N", ""));
    for (const std::string& line : random_log(random, random() % 300))
        log.push_back(line);
    return log;
}

/* The report's first line and the year rule's written month before it, as
 * history's runs find them up to that line, against the line step. */
TEST(ViewsModelTest, HistoryRunsStopAtTheReportsFirstLine)
{
    std::mt19937 random(3400);
    int lateInBatch = 0;   /* rounds whose report began after 100 lines of its batch */
    for (int round = 0; round < 300; round++) {
        AccountingPeriod period = random_period(random);
        if (period.startDay > 28)
            period.startDay = 28;   /* a period whose start day every month has */
        std::vector<std::string> log = years_before_report(random, &period);
        std::vector<LineText> texts = texts_of(log);
        WalkedHistory lineByLine, batched;
        walked_history_start(&lineByLine, &period);
        walked_history_start(&batched, &period);
        line_walk_keep_from(&lineByLine.walk, &period);
        line_walk_keep_from(&batched.walk, &period);
        size_t expectedFirst = texts.size(), first = texts.size();
        int expectedLead = -1, lead = -1;
        for (size_t i = 0; i < texts.size(); i++) {
            int before = lineByLine.walk.rule.writtenMonth;
            bool begun = lineByLine.walk.keptBegun;
            walked_history_add_line(&lineByLine, texts[i]);
            if (!begun && lineByLine.walk.keptBegun) {
                expectedFirst = i;
                expectedLead = before;
            }
        }
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            size_t taken = 0;
            if (!batched.walk.keptBegun) {
                taken = line_walk_take_from(&batched.walk, texts.data() + done, 0, size, true);
                ASSERT_LE(taken, size);
                if (batched.walk.keptBegun) {
                    first = done + taken - 1;
                    lead = batched.walk.keptLead;
                    lateInBatch += taken > 100;
                }
            }
            line_walk_take_from(&batched.walk, texts.data() + done, taken, size, false);
            done += size;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(first, expectedFirst);
        EXPECT_EQ(lead, expectedLead);
        expect_same_rule(batched.walk.rule, lineByLine.walk.rule);
        expect_same_history(batched.history, lineByLine.history);
        history_release(&lineByLine.history);
        history_release(&batched.history);
    }
    EXPECT_GT(lateInBatch, 50);
}

/* What a walk tells its tallies, line by line: each event as text, a
 * run's lines as lines of its bucket; the misfits and the lines
 * after today of the latest period summed apart, since a run tells only
 * their counts. */
struct WalkRecord {
    std::vector<std::string> events;
    uint64_t misfits = 0;
    uint64_t latestAfterToday = 0;
};

void record_line(void* context, Bucket bucket, const WalkLine* line)
{
    WalkRecord* record = static_cast<WalkRecord*>(context);
    bool latest = bucket == BUCKET_LATEST;
    record->events.push_back("line " + std::to_string(reinterpret_cast<uintptr_t>(line->text.bytes)) + " " +
                             std::to_string(bucket) + (latest ? "" : " " + std::to_string(line->afterToday)));
    record->misfits += line->fits ? 0 : 1;
    record->latestAfterToday += latest && line->afterToday ? 1 : 0;
}

void record_run(void* context, const WalkRun* run)
{
    WalkRecord* record = static_cast<WalkRecord*>(context);
    for (size_t i = 0; i < run->count; i++)
        record->events.push_back("line " + std::to_string(reinterpret_cast<uintptr_t>(run->lines[i].bytes)) + " " +
                                 std::to_string(run->bucket) + (run->bucket == BUCKET_LATEST ? "" : " 0"));
    record->misfits += run->misfits;
    record->latestAfterToday += run->afterToday;
}

void record_open(void* context, const PeriodWalk* walk)
{
    static_cast<WalkRecord*>(context)->events.push_back("open " + std::to_string(walk->month) + " " +
                                                        std::to_string(walk->yearsOn));
}

void record_settle(void* context, GroupOutcome outcome)
{
    static_cast<WalkRecord*>(context)->events.push_back("settle " + std::to_string(outcome));
}

/* The walk's batches against its line step, on logs kept for years (odd
 * dates, lines out of order, year ends, undated lines, lines cut by
 * loading, a lead from lines that loading dropped, today's limit): the
 * same lines into the same buckets, the same periods opened and groups
 * settled, in the same order, and as many misfits (a cut line among
 * them, as loading's notes tell). */
TEST(ViewsModelTest, TheWalksBatchesTellWhatItsLineStepTells)
{
    std::mt19937 random(3501);
    for (int round = 0; round < 300; round++) {
        std::vector<std::string> log = random_log(random, random() % 3000);
        std::vector<LineText> texts = texts_of(log);
        uint16_t startDay = static_cast<uint16_t>(1 + random() % 31);
        AccountingPeriod period = random_period(random);
        period.startDay = startDay;
        int lead = static_cast<int>(random() % 13);
        LineWalk plain, batched;
        WalkRecord plainRecord, batchedRecord;
        for (LineWalk* walk : {&plain, &batched}) {
            line_walk_start(walk, startDay);
            walk->countsMisfits = round % 3 != 0;
            if (round % 2 == 0)
                walk->today = today_limit(&period);
        }
        line_walk_add_tally(&plain, Tally{&plainRecord, record_line, record_run, record_open, record_settle, nullptr});
        line_walk_add_tally(&batched,
                            Tally{&batchedRecord, record_line, record_run, record_open, record_settle, nullptr});
        line_walk_lead(&plain, lead);
        line_walk_lead(&batched, lead);
        std::vector<bool> cut(texts.size());
        for (size_t k = 0; k < texts.size(); k++) {
            cut[k] = random() % 40 == 0;
            line_walk_add_line(&plain, texts[k], cut[k]);
        }
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            batched.longLines.count = 0;
            for (size_t k = 0; k < size; k++)
                if (cut[done + k])
                    batched.longLines.at[batched.longLines.count++] = static_cast<uint16_t>(k);
            line_walk_take(&batched, texts.data() + done, size);
            done += size;
        }
        int nextMonth = random() % 2 == 0 ? 0 : 1 + static_cast<int>(random() % 12);
        line_walk_finish(&plain, nextMonth);
        line_walk_finish(&batched, nextMonth);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(batchedRecord.events.size(), plainRecord.events.size());
        for (size_t e = 0; e < plainRecord.events.size(); e++)
            ASSERT_EQ(batchedRecord.events[e], plainRecord.events[e]) << "event " << e;
        EXPECT_EQ(batchedRecord.misfits, plainRecord.misfits);
        EXPECT_EQ(batchedRecord.latestAfterToday, plainRecord.latestAfterToday);
        expect_same_rule(batched.rule, plain.rule);
    }
}

/* A period opened, told to the kept tallies, by its month alone: they
 * count their years from their own first period. */
void record_kept_open(void* context, const PeriodWalk* walk)
{
    static_cast<WalkRecord*>(context)->events.push_back("open " + std::to_string(walk->month));
}

/* The kept tallies of a walk over every line against a walk over the kept
 * lines alone, after the lead of the lines before them, as loading hands
 * them on: the same lines into the same buckets, the same periods opened
 * and groups settled, as many misfits and lines after today; on logs kept
 * for years before the report's first line, and on random logs. */
TEST(ViewsModelTest, TheKeptLinesAmongEveryLineAreTheKeptLinesAlone)
{
    std::mt19937 random(3502);
    for (int round = 0; round < 300; round++) {
        AccountingPeriod period = random_period(random);
        if (period.startDay > 28)
            period.startDay = 28;   /* a period whose start day every month has */
        std::vector<std::string> log =
            round % 2 == 0 ? years_before_report(random, &period) : random_log(random, random() % 3000);
        std::vector<LineText> texts = texts_of(log);
        /* the first kept line, and the lead of the rule before it */
        size_t first = texts.size();
        YearRule before = year_rule_start(period.startDay);
        for (size_t i = 0; i < texts.size() && first == texts.size(); i++) {
            LineDate date = read_line_date(texts[i].bytes, texts[i].length);
            if (is_in_period(&period, date.month, date.day))
                first = i;
            else
                year_rule_add(&before, date);
        }
        LineWalk every, kept;
        WalkRecord everyRecord, keptRecord;
        for (LineWalk* walk : {&every, &kept}) {
            line_walk_start(walk, period.startDay);
            walk->countsMisfits = round % 3 != 0;
            if (round % 4 < 2)
                walk->today = today_limit(&period);
        }
        line_walk_keep_from(&every, &period);
        line_walk_add_kept_tally(&every,
                                 Tally{&everyRecord, record_line, record_run, record_kept_open, record_settle, nullptr});
        line_walk_add_kept_tally(&kept,
                                 Tally{&keptRecord, record_line, record_run, record_kept_open, record_settle, nullptr});
        line_walk_lead(&kept, before.writtenMonth);
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            line_walk_take(&every, texts.data() + done, size);
            done += size;
        }
        for (size_t done = first; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            line_walk_take(&kept, texts.data() + done, size);
            done += size;
        }
        line_walk_finish(&every);
        line_walk_finish(&kept);
        SCOPED_TRACE("round " + std::to_string(round) + ", first kept line " + std::to_string(first));
        ASSERT_EQ(everyRecord.events.size(), keptRecord.events.size());
        for (size_t e = 0; e < keptRecord.events.size(); e++)
            ASSERT_EQ(everyRecord.events[e], keptRecord.events[e]) << "event " << e;
        EXPECT_EQ(everyRecord.misfits, keptRecord.misfits);
        EXPECT_EQ(everyRecord.latestAfterToday, keptRecord.latestAfterToday);
    }
}

/* The report's own sums, the days and the nets, as the report's sink
 * feeds them, against their line steps; most rounds with the report's
 * count of the lines that do not fit, some of them noted as cut. */
TEST(ViewsModelTest, TheReportsSinkFeedsTheViewsAsTheLineStepsDo)
{
    std::mt19937 random(1220);
    for (int round = 0; round < 200; round++) {
        std::vector<std::string> log = random_log(random, random() % 3000);
        if (round % 2 == 1)
            give_odd_names(random, &log);
        avoid_fast_loops(round % 4 == 3);   /* the plain runs' cache too */
        std::vector<LineText> texts = texts_of(log);
        uint16_t startDay = static_cast<uint16_t>(1 + random() % 31);

        DaysTally days, expectedDays;
        NetsTally nets, expectedNets;
        days_start(&days, startDay);
        days_start(&expectedDays, startDay);
        /* a whole name, or the start of some */
        NetNames chosen = round % 3 == 0 ? NetNames{"SAK ", ""} : round % 3 == 1 ? NetNames{"N1 ", ""} : NetNames{"N1", ""};
        ASSERT_TRUE(nets_start(&nets, chosen));
        ASSERT_TRUE(nets_start(&expectedNets, chosen));
        /* most rounds the nets of the last period alone, as the report's
         * are; some of another, which has none */
        YearRule last = year_rule_start(startDay);
        for (const LineText& text : texts)
            year_rule_add(&last, read_line_date(text.bytes, text.length));
        year_rule_finish(&last);
        int targetMonth = random() % 3 != 0 ? last.walk.month : 1 + static_cast<int>(random() % 12);
        bool everyLine = random() % 4 == 0;
        nets_count_period(&nets, targetMonth, everyLine);
        nets_count_period(&expectedNets, targetMonth, everyLine);
        if (random() % 2 == 0)
            days.targetMonth = expectedDays.targetMonth = targetMonth;
        ReportLines report = report_lines_start(NetNames{"SAK", ""}, startDay);
        report.everyYear = true;   /* the sums of every line, as add_to_totals makes them */
        report.countsMisfits = random() % 4 != 0;
        /* some rounds with today, whose lines after it end the runs */
        AccountingPeriod period = random_period(random);
        period.startDay = startDay;
        if (random() % 3 == 0)
            report.today = &period;
        ReportLines expectedReport = report;
        LineWalk walk, expectedWalk;
        line_walk_start(&walk, startDay);
        line_walk_start(&expectedWalk, startDay);
        report_lines_join(&report, &walk);
        report_lines_join(&expectedReport, &expectedWalk);
        line_walk_add_kept_tally(&walk, days_tally(&days));
        line_walk_add_kept_tally(&expectedWalk, days_tally(&expectedDays));
        line_walk_add_kept_tally(&walk, nets_tally(&nets));
        line_walk_add_kept_tally(&expectedWalk, nets_tally(&expectedNets));
        std::vector<bool> cut(texts.size());
        for (size_t k = 0; k < texts.size(); k++)
            cut[k] = random() % 50 == 0;
        UsageTotals expectedTotals{};
        for (size_t k = 0; k < texts.size(); k++) {
            const LineText& text = texts[k];
            add_to_totals(text, NetNames{"SAK", ""}, &expectedTotals);
            line_walk_add_line(&expectedWalk, text, cut[k]);
        }
        KeptLineSink sink = line_walk_sink(&walk);
        for (size_t done = 0; done < texts.size();) {
            size_t size = std::min(batch_size(random), texts.size() - done);
            walk.longLines.count = 0;
            for (size_t k = 0; k < size; k++)
                if (cut[done + k])
                    walk.longLines.at[walk.longLines.count++] = static_cast<uint16_t>(k);
            sink.take(sink.context, texts.data() + done, size);
            done += size;
        }
        avoid_fast_loops(false);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_rule(walk.rule, expectedWalk.rule);
        expect_same_report_lines(report, expectedReport);
        EXPECT_EQ(report.latest.afterToday, expectedReport.latest.afterToday);
        line_walk_finish(&walk);
        line_walk_finish(&expectedWalk);
        UsageTotals totals{};
        report_lines_settle(&report, &period, &totals);
        expect_same_sums(totals, expectedTotals);

        EXPECT_EQ(days.latestMonth, expectedDays.latestMonth);
        expect_same_figures(days.waitingFirst, expectedDays.waitingFirst);
        expect_same_figures(days.waitingRest, expectedDays.waitingRest);
        EXPECT_EQ(days.periodNumber, expectedDays.periodNumber);
        expect_same_figures(days.heldTotal, expectedDays.heldTotal);
        expect_same_figures(days.others, expectedDays.others);
        for (int side = 0; side < MONTH_SIDES; side++) {
            for (int d = 0; d <= DAY_FIELD_MAX; d++) {
                EXPECT_EQ(days.heldPeriod[side][d], expectedDays.heldPeriod[side][d]);
                expect_same_figures(days.held[side][d], expectedDays.held[side][d]);
            }
        }

        Figures total, expectedTotal;
        uint64_t rows = nets_finish(&nets, &total);
        ASSERT_EQ(rows, nets_finish(&expectedNets, &expectedTotal));
        expect_same_figures(total, expectedTotal);
        for (uint64_t i = 0; i < rows; i++) {
            const NetRow& a = nets.rows.slots[i];
            const NetRow& b = expectedNets.rows.slots[i];
            ASSERT_EQ(std::string(a.name, a.length), std::string(b.name, b.length));
            EXPECT_EQ(a.chosen, b.chosen);
            expect_same_figures(a.figures, b.figures);
            EXPECT_EQ(a.shareTenths, b.shareTenths);
        }
        nets_release(&nets);
        nets_release(&expectedNets);
    }
}

/* The whole of reading the log for history: with the fast loops as
 * without, line ends of every kind and lines across read blocks. */
TEST(ViewsModelTest, ReadingTheLogForHistoryWithAndWithoutTheFastLoops)
{
    std::mt19937 random(77);
    for (int round = 0; round < 40; round++) {
        std::string log;
        for (const std::string& line : random_log(random, round % 10 == 0 ? 40000 : random() % 2000)) {
            log += line;
            log += random() % 4 == 0 ? "\r\n" : "\n";
            if (random() % 5000 == 0)
                log += std::string(200000, 'L') + "\n";   /* longer than a read block */
        }
        if (random() % 3 == 0 && !log.empty())
            log.pop_back();
        std::string path = write_temporary_file("ZAV.LOG", log);
        AccountingPeriod period = random_period(random);
        History plain, fast;
        history_start(&plain, &period);
        history_start(&fast, &period);
        capture_reset();
        avoid_fast_loops(true);
        ASSERT_TRUE(read_history(path.c_str(), &plain));
        avoid_fast_loops(false);
        ASSERT_TRUE(read_history(path.c_str(), &fast));
        SCOPED_TRACE("round " + std::to_string(round));
        expect_same_history(fast, plain);
        history_release(&plain);
        history_release(&fast);
    }
}

}  // namespace
