/* The fast loader against the plain rule, on logs built to hit every shape:
 * carriage returns anywhere, zero bytes, Ctrl-Z, short, empty and long
 * lines, lines across read blocks, and dates just inside and outside the
 * period; and the quick test of a dropped line against the plain in-period
 * rule.  The plain rule itself is held against the written expectations of
 * the load tests, in this build and in the build without the fast loops. */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "period_log/read/line_loader.h"
#include "period_log/read/log_load.h"
#include "fast/processor_check.h"
#if ZAVCALC_VECTOR
#include "period_log/read/fast/byte_masks.h"
#include "period_log/read/fast/date_lanes.h"
#endif
#include "test_support.h"
#include "totals/totals.h"

namespace {

/* Whether the plain rule puts the line as stored in the period. */
bool plainly_in_period(const std::string& stored, int startMonth, int startDay)
{
    AccountingPeriod period{};
    period.startMonth = static_cast<int16_t>(startMonth);
    period.startDay = static_cast<uint16_t>(startDay);
    LineDate date = read_line_date(stored.data(), stored.size());
    return is_in_period(&period, date.month, date.day);
}

/* A line of any shape; a history line is dated in a month that never lies
 * in the period, though its shape may still make it one that does. */
std::string random_line(std::mt19937& random, int startMonth, int startDay, bool history = false, int oddOneIn = 15)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int months[] = {startMonth - 1, startMonth, startMonth + 1, 1, 12, 13, 0, 7, startMonth + 12};
    int month = history ? startMonth + 2 + pick(8) : months[pick(9)];
    int day = startDay + pick(5) - 2;
    char date[32];
    snprintf(date, sizeof date, pick(10) ? "%02d/%02d" : "%d/%d", month < 0 ? 0 : month, day < 0 ? 0 : day);
    /* fees of every width, the common field's seven columns and past them */
    const int widths[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    std::string fee = pick(20) ? std::to_string(pick(widths[pick(8)])) : "123456789012";
    std::string line = log_line(date, "00:01:00", fee, "NET", "");
    switch (pick(oddOneIn)) {
    case 0: line.insert(static_cast<size_t>(pick(10)), "\r"); break;
    /* a return early in the line: its fields as stored are not where the
     * bytes lie, the month a digit further on */
    case 8: line.erase(0, 1); line.insert(static_cast<size_t>(pick(3)), "\r"); break;
    case 1: line.insert(static_cast<size_t>(pick(static_cast<int>(line.size()))), std::string(1, '\0')); break;
    case 2: line.resize(static_cast<size_t>(pick(12))); break;
    case 3: line += std::string(static_cast<size_t>(pick(300)), 'x'); break;
    case 4: line = ""; break;
    case 5: line += std::string(static_cast<size_t>(pick(4)), '\r'); break;
    case 6: line.insert(5, std::string(static_cast<size_t>(pick(3)), '\r')); break;
    case 7: line.replace(3, 2, pick(2) ? "012" : "1 "); break;
    default: break;
    }
    if (pick(history ? 20000 : 400) == 0)
        line += '\x1a';
    if (pick(3000) == 0)
        line += std::string(140000, 'L');   /* longer than a read block */
    return line + (pick(6) ? "\n" : "\r\n");
}

/* What one load kept: the lines handed to the sink, each also as it is
 * kept (kept_record: with its line feed where it had one), and the lead it
 * was told of before them (-1: none). */
struct Loaded {
    std::vector<std::string> records;
    std::vector<std::string> handedOn;
    std::vector<size_t> longOnes;   /* the handed-on lines noted as cut */
    std::vector<std::string> passed;   /* the dropped lines, as the sink was told of them */
    uint64_t summedLines = 0;          /* and those that loading summed itself */
    int64_t summedFee = 0;
    LongLines longLines{};
    int lead = -1;
};

void note_lead(void* context, int periodMonth)
{
    Loaded* loaded = static_cast<Loaded*>(context);
    EXPECT_TRUE(loaded->handedOn.empty());
    EXPECT_EQ(loaded->lead, -1);   /* told once */
    loaded->lead = periodMonth;
}

void collect(void* context, const LineText* lines, size_t count)
{
    EXPECT_LE(count, SINK_BATCH);   /* no batch larger than the loader's own */
    Loaded* loaded = static_cast<Loaded*>(context);
    for (size_t i = 0; i < loaded->longLines.count; i++)
        loaded->longOnes.push_back(loaded->handedOn.size() + loaded->longLines.at[i]);
    for (size_t i = 0; i < count; i++) {
        loaded->handedOn.emplace_back(lines[i].bytes, lines[i].length);
        loaded->records.push_back(kept_record(lines[i].bytes, lines[i].length));
    }
}

void collect_passed(void* context, const LineText* lines, size_t count)
{
    EXPECT_LE(count, SINK_BATCH);
    Loaded* loaded = static_cast<Loaded*>(context);
    EXPECT_TRUE(loaded->handedOn.empty());   /* only before the first kept line */
    for (size_t i = 0; i < count; i++)
        loaded->passed.emplace_back(lines[i].bytes, lines[i].length);
}

void collect_sums(void* context, uint64_t lines, int64_t fee)
{
    Loaded* loaded = static_cast<Loaded*>(context);
    EXPECT_TRUE(loaded->handedOn.empty());
    loaded->summedLines += lines;
    loaded->summedFee += fee;
}

KeptLineSink collecting_sink(Loaded* loaded, bool sums = false)
{
    return KeptLineSink{collect, loaded, &loaded->longLines, note_lead, collect_passed, sums ? collect_sums : nullptr};
}

/* The lines passed over and their fees, as the sink was told of them. */
std::pair<uint64_t, int64_t> passed_figures(const Loaded& loaded)
{
    std::pair<uint64_t, int64_t> figures{loaded.summedLines + loaded.passed.size(), loaded.summedFee};
    for (const std::string& text : loaded.passed)
        figures.second += parse_fee(LineText{text.data(), text.size()});
    return figures;
}

/* Which lines of the log are longer than a record keeps, as a reader of the
 * file counts them: up to a Ctrl-Z, carriage returns no part of a line. */
std::vector<size_t> long_lines_of(const std::string& log)
{
    std::vector<size_t> longOnes;
    size_t line = 0, length = 0;
    std::string text = log.substr(0, log.find('\x1a'));
    for (char c : text) {
        if (c == '\n') {
            if (length > LOG_TEXT_MAX)
                longOnes.push_back(line);
            line++;
            length = 0;
        } else if (c != '\r') {
            length++;
        }
    }
    if (length > LOG_TEXT_MAX)
        longOnes.push_back(line);
    return longOnes;
}

Loaded load(const std::string& path, int startMonth, int startDay, bool plain, bool sums = false)
{
    capture_reset();
    avoid_fast_loops(plain);
    AccountingPeriod period{};
    period.startMonth = static_cast<int16_t>(startMonth);
    period.startDay = static_cast<uint16_t>(startDay);
    Loaded loaded;
    const char* name = path.c_str();
    LogList log = single_log(&name);
    EXPECT_TRUE(read_kept_lines_of(&log, &period, collecting_sink(&loaded, sums)));
    log_list_release(&log);
    avoid_fast_loops(false);
    return loaded;
}

bool fast_loops_here()
{
    return ZAVCALC_VECTOR && fast_loops_in_use();
}

TEST(LoadModelTest, FastLoaderKeepsWhatThePlainRuleKeeps)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    std::mt19937 random(20261220);
    uint64_t summedSeen = 0;   /* lines the loop summed itself: enough to hold it to the rule */
    for (int round = 0; round < 400; round++) {
        int startMonth = 1 + static_cast<int>(random() % 12);
        int startDay = 1 + static_cast<int>(random() % 28);
        std::string log;
        /* Some logs open with years of lines before the period, which
         * loading passes over without storing, across many read blocks. */
        /* Some of them of the common shapes, with an odd line now and then,
         * as a log as written is. */
        int oddOneIn = round % 16 == 8 ? 2000 : 15;
        for (size_t i = round % 8 == 0 ? random() % 20000 : 0; i > 0; i--) {
            std::string line = random_line(random, startMonth, startDay, true, oddOneIn);
            std::string stored;
            for (char c : line.substr(0, line.find('\x1a')))
                if (c != '\r' && c != '\n')
                    stored += c;
            if (!plainly_in_period(stored, startMonth, startDay))
                log += line;
        }
        size_t lines = round % 50 == 0 ? 20000 : random() % 200;
        for (size_t i = 0; i < lines; i++)
            log += random_line(random, startMonth, startDay);
        if (random() % 4 == 0 && !log.empty())
            log.pop_back();   /* a last line without its line feed */

        std::string path = write_temporary_file("ZAV.LOG", log);
        Loaded plain = load(path, startMonth, startDay, true);
        Loaded fast = load(path, startMonth, startDay, false);
        ASSERT_EQ(fast.records, plain.records) << "round " << round;
        ASSERT_EQ(fast.handedOn, plain.handedOn) << "round " << round;
        ASSERT_EQ(fast.longOnes, plain.longOnes) << "round " << round;
        ASSERT_EQ(fast.lead, plain.lead) << "round " << round;
        ASSERT_EQ(fast.passed, plain.passed) << "round " << round;
        /* Where the loop sums the lines it passes over, their count and
         * fees are the plain rule's texts'. */
        Loaded summed = load(path, startMonth, startDay, false, true);
        ASSERT_EQ(passed_figures(summed), passed_figures(plain)) << "round " << round;
        summedSeen += summed.summedLines;
    }
    EXPECT_GT(summedSeen, 10000u);
}

/* Long runs of lines before the period whose fees all have the common
 * shape, which the loop sums by their columns a row at a time once the
 * first read block has shown a dated line, with one odd line at places
 * around the rows' and their groups' ends: the loop's count and fees are
 * the plain rule's texts'. */
TEST(LoadModelTest, SumsCommonRowsAsThePlainRuleWhereverAnOddLineLies)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    struct OddLine {
        const char* what;
        std::string line;
    };
    const OddLine odd[] = {
        {"none", ""},
        {"eight digits", log_line("06/15", "00:01:00", "12345678", "NET")},
        {"twelve digits", log_line("06/15", "00:01:00", "123456789012", "NET")},
        {"a space among the digits", log_line("06/15", "00:01:00", "1 23", "NET")},
        {"a space after the digits", log_line("06/15", "00:01:00", "1234 ", "NET")},
        {"no digits", log_line("06/15", "00:01:00", "", "NET")},
        {"seven digits", log_line("06/15", "00:01:00", "9999999", "NET")},
        {"a return before the fee", "26/06/15 21:00:00  \r   00:01:00    250 yen NET\n"},
        {"a zero byte in the fee", log_line("06/15", "00:01:00", std::string("12\0") + "45", "NET")},
        {"cut in the fee", "26/06/15 21:00:00     00:01:00   12\n"},
    };
    const size_t places[] = {3000, 3003, 3004, 3250, 3254, 3255, 3256, 3259, 3260, 3513, 5999};
    std::mt19937 random(4);
    for (const OddLine& c : odd) {
        for (size_t place : places) {
            std::string log;
            for (size_t i = 0; i < 6000; i++) {
                if (i == place)
                    log += c.line;
                const int widths[] = {1, 10, 1000, 100000, 10000000};
                log += log_line("06/15", "00:01:00", std::to_string(random() % widths[random() % 5]), "NET");
            }
            log += log_line("12/21", "00:01:00", "10", "NET");
            std::string path = write_temporary_file("ZAV.LOG", log);
            Loaded plain = load(path, 12, 20, true);
            Loaded summed = load(path, 12, 20, false, true);
            ASSERT_EQ(passed_figures(summed), passed_figures(plain)) << c.what << " at " << place;
            EXPECT_GT(summed.summedLines, 2000u) << c.what << " at " << place;
        }
    }
}

/* Long runs of common lines before the period, shifted a byte at a time
 * by the length of the first, so that the read blocks end at every byte of
 * a line: just after its line feed, between its return and line feed, at
 * its first byte and inside it.  The lines the loop passes over, their
 * count and fees, are the plain rule's; from the second block on, once a
 * dated line has been passed, the loop sums them itself. */
TEST(LoadModelTest, PassesOverLinesAsThePlainRuleWhereverABlockEnds)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    const char* const endings[] = {"\n", "\r\n"};
    for (const char* ending : endings) {
        for (size_t shift = 0; shift < 64; shift++) {
            std::string log = log_line("06/15", "00:01:00", "10", std::string(shift + 1, 'N'), ending);
            for (size_t i = 0; i < 8000; i++)   /* past three read blocks */
                log += log_line("06/15", "00:01:00", std::to_string(i * 37 % 100000), "NET", ending);
            log += log_line("12/21", "00:01:00", "10", "NET");
            std::string path = write_temporary_file("ZAV.LOG", log);
            Loaded plain = load(path, 12, 20, true);
            Loaded fast = load(path, 12, 20, false);
            Loaded summed = load(path, 12, 20, false, true);
            ASSERT_EQ(fast.records, plain.records) << "shift " << shift;
            ASSERT_EQ(fast.passed, plain.passed) << "shift " << shift;
            ASSERT_EQ(passed_figures(summed), passed_figures(plain)) << "shift " << shift;
            EXPECT_GT(summed.summedLines, 4000u) << "shift " << shift;
        }
    }
}

/* Long runs of short lines before the period, which end before the month
 * field or just reach it, among dated lines of the common shape: the
 * loop's records, passed lines, count and fees are the plain rule's, the
 * lines that reach the field in the period where they name it. */
TEST(LoadModelTest, PassesOverShortLinesAsThePlainRule)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    const std::string shortLines[] = {"\n", "\r\n", "x\n", "\r\r\r\n", "26/\n", std::string("\0\0\0\n", 4),
                                      "26/1\n", "26/12\n"};
    for (const std::string& shortLine : shortLines) {
        std::string log;
        for (size_t i = 0; i < 6000; i++)
            log += i % 500 == 0 ? log_line("06/15", "00:01:00", "10", "NET") : shortLine;
        log += log_line("12/21", "00:01:00", "10", "NET");
        std::string path = write_temporary_file("ZAV.LOG", log);
        Loaded plain = load(path, 12, 20, true);
        Loaded fast = load(path, 12, 20, false);
        Loaded summed = load(path, 12, 20, false, true);
        ASSERT_EQ(fast.records, plain.records) << "[" << shortLine << "]";
        ASSERT_EQ(fast.passed, plain.passed) << "[" << shortLine << "]";
        ASSERT_EQ(passed_figures(summed), passed_figures(plain)) << "[" << shortLine << "]";
        ASSERT_EQ(fast.lead, plain.lead) << "[" << shortLine << "]";
    }
}

/* Every line, unstored: what read_every_line hands on. */
Loaded every_line(const std::string& path, bool plain)
{
    capture_reset();
    avoid_fast_loops(plain);
    Loaded loaded;
    EXPECT_TRUE(read_every_line(path.c_str(), collecting_sink(&loaded)));
    avoid_fast_loops(false);
    return loaded;
}

/* Unstored, every line is handed on as loading keeps it: the lines that
 * loading keeps after a first line in the period, by the plain rule, and
 * by the fast loop the same, the sink told of each line longer than a
 * record keeps. */
TEST(LoadModelTest, EveryLineIsHandedOnAsLoadingKeepsIt)
{
    std::mt19937 random(1224);
    const std::string first = log_line("12/05", "00:01:00", "10", "NET");
    for (int round = 0; round < 300; round++) {
        std::string log;
        size_t lines = round % 40 == 0 ? 30000 : random() % 300;
        for (size_t i = 0; i < lines; i++)
            log += random_line(random, 12, 5);
        if (random() % 4 == 0 && !log.empty())
            log.pop_back();
        Loaded kept = load(write_temporary_file("ZAV.LOG", first + log), 12, 5, true);
        ASSERT_FALSE(kept.handedOn.empty());
        std::vector<std::string> expected(kept.handedOn.begin() + 1, kept.handedOn.end());
        std::string path = write_temporary_file("ZAV.LOG", log);
        std::vector<size_t> longOnes = long_lines_of(log);
        Loaded plain = every_line(path, true);
        ASSERT_EQ(plain.handedOn, expected) << "round " << round;
        ASSERT_EQ(plain.longOnes, longOnes) << "round " << round;
        if (fast_loops_here()) {
            Loaded fast = every_line(path, false);
            ASSERT_EQ(fast.handedOn, expected) << "round " << round;
            ASSERT_EQ(fast.longOnes, longOnes) << "round " << round;
        }
    }
}

#if ZAVCALC_VECTOR
__attribute__((target("avx2"))) unsigned outside_lines(const char* bytes, const uint32_t* places, QuickPeriod quick)
{
    return surely_outside_lines_avx2(bytes, places, quick);
}

__attribute__((target(FAST_TARGET))) FeedMasks feeds_and_strays(const char* bytes)
{
    return find_feeds_and_strays_avx2(bytes);
}

/* The pair's masks: the line feeds alone, with the strays, and with the
 * strays as a log with CRLF line ends has them looked for. */
enum PairWay { FEEDS_ALONE, WITH_STRAYS, WITH_STRAYS_AMONG_RETURNS };

__attribute__((target(FAST_TARGET))) FeedPair feed_pair(const char* bytes, PairWay way)
{
    if (way == WITH_STRAYS_AMONG_RETURNS)
        return find_feed_pair_and_strays_avx2<true>(bytes);
    return way == WITH_STRAYS ? find_feed_pair_and_strays_avx2<false>(bytes) : find_line_feed_pair_avx2(bytes);
}

/* The quick masks that the skip loop goes by, of 64 bytes and of two
 * chunks at once: their line feeds, and a stray wherever a byte loop finds
 * a zero byte, a return with no line feed after it (the byte after the
 * chunks read), or a Ctrl-Z, which they also mark; without strays, the
 * pair's line feeds and whether a Ctrl-Z lies among them. */
TEST(ByteMasksTest, FindsTheStraysAByteLoopFinds)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    /* the rare bytes, and bytes that share their low half or are near them */
    const char alphabet[] = {'\r', '\n', '\0', '\x1a', '\x8d', '\x9a', '\x80', '\x0c', '\x1d', '\x0a', 'x'};
    std::mt19937 random(65);
    for (int round = 0; round < 100000; round++) {
        char bytes[2 * MASK_BYTES + 1];
        memset(bytes, 'a', sizeof bytes);
        for (int changes = static_cast<int>(random() % 8); changes > 0; changes--)
            bytes[random() % sizeof bytes] = alphabet[random() % sizeof alphabet];
        if (random() % 4 == 0)   /* the returns of CRLF line ends */
            for (size_t i = random() % 50; i + 1 < sizeof bytes; i += 1 + random() % 40)
                memcpy(bytes + i, "\r\n", 2);
        uint64_t lineFeeds[2] = {0, 0};
        bool strays[2] = {false, false}, endMarks[2] = {false, false};
        for (unsigned i = 0; i < 2 * MASK_BYTES; i++) {
            unsigned chunk = i / MASK_BYTES;
            lineFeeds[chunk] |= uint64_t{bytes[i] == '\n'} << (i % MASK_BYTES);
            endMarks[chunk] = endMarks[chunk] || bytes[i] == '\x1a';
            strays[chunk] = strays[chunk] || bytes[i] == '\0' || bytes[i] == '\x1a' ||
                            (bytes[i] == '\r' && bytes[i + 1] != '\n');
        }
        FeedMasks masks = feeds_and_strays(bytes);
        ASSERT_EQ(masks.lineFeeds, lineFeeds[0]) << round;
        ASSERT_EQ(masks.strays, strays[0]) << round;
        ASSERT_EQ(masks.endMarks, endMarks[0]) << round;
        for (PairWay way : {WITH_STRAYS, WITH_STRAYS_AMONG_RETURNS}) {
            FeedPair pair = feed_pair(bytes, way);
            ASSERT_EQ(pair.lineFeeds[0], lineFeeds[0]) << round << " way " << way;
            ASSERT_EQ(pair.lineFeeds[1], lineFeeds[1]) << round << " way " << way;
            ASSERT_EQ(pair.strays, strays[0] || strays[1]) << round << " way " << way;
            ASSERT_EQ(pair.endMarks, endMarks[0] || endMarks[1]) << round << " way " << way;
        }
        FeedPair feeds = feed_pair(bytes, FEEDS_ALONE);
        ASSERT_EQ(feeds.lineFeeds[0], lineFeeds[0]) << round;
        ASSERT_EQ(feeds.lineFeeds[1], lineFeeds[1]) << round;
        ASSERT_EQ(feeds.endMarks, endMarks[0] || endMarks[1]) << round;
    }
}

/* The line that loading would store from bytes + place on: up to its line
 * feed or a Ctrl-Z, carriage returns dropped. */
std::string stored_line(const char* bytes, size_t size, size_t place)
{
    std::string text;
    for (size_t i = place; i < size && bytes[i] != '\n' && bytes[i] != '\x1a'; i++)
        if (bytes[i] != '\r')
            text += bytes[i];
    return text;
}

AccountingPeriod period_from(int startMonth, int startDay)
{
    AccountingPeriod period{};
    period.startMonth = static_cast<int16_t>(startMonth);
    period.startDay = static_cast<uint16_t>(startDay);
    return period;
}

TEST(DateLanesTest, VouchesOnlyForLinesThePlainRulePutsOutside)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    std::mt19937 random(7);
    const char alphabet[] = "0123456789012345678901234567890/\r\n \x1a\0ab";
    alignas(64) char bytes[160];
    size_t vouched = 0;
    for (int round = 0; round < 40000; round++) {
        for (char& b : bytes)
            b = alphabet[random() % (sizeof alphabet - 1)];
        /* often a plain date, so that the day rule is reached */
        if (round % 2 == 0) {
            size_t at = random() % 64;
            snprintf(bytes + at, 10, "26/%02u/%02u", static_cast<unsigned>(random() % 14),
                     static_cast<unsigned>(random() % 35));
            bytes[at + 8] = alphabet[random() % (sizeof alphabet - 1)];
        }
        int startMonth = 1 + static_cast<int>(random() % 12);
        int startDay = 1 + static_cast<int>(random() % 31);
        AccountingPeriod period = period_from(startMonth, startDay);
        alignas(32) uint32_t places[8];
        for (uint32_t& place : places)
            place = static_cast<uint32_t>(random() % 64);
        unsigned outside = outside_lines(bytes, places, quick_period(&period));
        for (unsigned k = 0; k < 8; k++) {
            if (!(outside >> k & 1))
                continue;
            vouched++;
            std::string stored = stored_line(bytes, sizeof bytes, places[k]);
            ASSERT_FALSE(plainly_in_period(stored, startMonth, startDay))
                << "round " << round << " place " << places[k] << " [" << stored << "]";
        }
    }
    EXPECT_GT(vouched, 10000u);   /* the test saw the quick test at work */
}

TEST(DateLanesTest, DecidesByMonthAndDayAroundTheStartDay)
{
    if (!fast_loops_here())
        GTEST_SKIP() << "no fast loops in this build or on this processor";
    struct {
        const char* line;
        int startMonth, startDay;
        bool vouched;
    } cases[] = {
        {"26/11/30 x", 12, 15, true},    /* another month */
        {"26/12/14 x", 12, 15, true},    /* the day before the start day */
        {"26/12/15 x", 12, 15, false},   /* the start day */
        {"26/12/16 x", 12, 15, false},   /* the day after */
        {"26/12/00 x", 12, 15, true},
        {"26/12/05 x", 12, 15, true},    /* two digits, a nought first */
        {"26/12/5 x", 12, 15, false},    /* one digit: the plain rule reads it */
        {"26/12/ 5 x", 12, 15, false},   /* a blank in the day field */
        {"26/12/145 x", 12, 15, false},  /* the field runs past two digits */
        {"26/12/14\rx", 12, 15, false}, /* a return just after the day */
        {"26/12\r/14 x", 12, 15, false},
        {"26/12\n/14 x", 12, 15, false}, /* the line ends before its day */
        {"26/01/15 x", 12, 15, false},   /* January after December, to the start day */
        {"26/01/16 x", 12, 15, true},
        {"26/13/16 x", 12, 15, true},
        {"26/13/15 x", 12, 15, false},
        {"26/05/01 x", 5, 1, false},
        {"26/05/31 x", 5, 1, false},
        {"26/06/01 x", 5, 1, false},
        {"26/06/02 x", 5, 1, true},
        {"26/04/30 x", 5, 1, true},
        {"26/05/29 x", 5, 30, true},
        {"26/05/30\n", 5, 30, false},
        {"26/05/29\n", 5, 30, true},    /* the line feed ends the day */
        {"26/05/29", 5, 30, true},       /* and so does the zero byte after it */
    };
    for (const auto& c : cases) {
        alignas(64) char bytes[160] = {};
        memcpy(bytes, c.line, strlen(c.line));
        AccountingPeriod period = period_from(c.startMonth, c.startDay);
        alignas(32) uint32_t places[8] = {};
        unsigned outside = outside_lines(bytes, places, quick_period(&period)) & 1;
        EXPECT_EQ(outside == 1, c.vouched) << c.line << " from " << c.startMonth << "/" << c.startDay;
        /* and the plain rule puts every line vouched for outside */
        if (c.vouched) {
            EXPECT_FALSE(plainly_in_period(stored_line(bytes, strlen(c.line), 0), c.startMonth, c.startDay))
                << c.line;
        }
    }
}
#endif

}  // namespace
