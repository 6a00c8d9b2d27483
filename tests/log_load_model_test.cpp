/* The fast log loader against a plain model of the same rules, on logs built
 * to hit every shape: carriage returns anywhere, zero bytes, Ctrl-Z, short,
 * empty and long lines, lines across read blocks, and dates just inside and
 * outside the period. */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "capture_platform.h"
#include "date_filter.h"
#include "log_load.h"
#include "test_support.h"

namespace {

/* A digit run from column, in 16-bit arithmetic, over text (a C string). */
uint16_t model_digit_run(const std::string& text, size_t column)
{
    uint16_t value = 0;
    for (size_t i = column; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    return value;
}

bool model_in_period(int startMonth, int startDay, uint16_t month, uint16_t day)
{
    if (month == startMonth && day >= startDay)
        return true;
    return (month == startMonth + 1 || (month == 1 && startMonth == 12)) && day <= startDay;
}

/* The records the rules ask for, as the texts a reader of each sees. */
std::vector<std::string> model_load(std::string bytes, int startMonth, int startDay)
{
    size_t mark = bytes.find('\x1a');
    if (mark != std::string::npos)
        bytes.resize(mark);
    std::string text;
    for (char c : bytes)
        if (c != '\r')
            text += c;
    std::vector<std::string> kept;
    bool inPeriod = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        bool hasLineFeed = lf != std::string::npos;
        std::string line = text.substr(at, (hasLineFeed ? lf : text.size()) - at);
        at = hasLineFeed ? lf + 1 : text.size();
        std::string stored = line.substr(0, 78) + (hasLineFeed ? "\n" : "");
        std::string visible = stored.substr(0, stored.find('\0'));
        std::string fields = visible.substr(0, visible.find('\n'));
        if (!inPeriod)
            inPeriod = model_in_period(startMonth, startDay, model_digit_run(fields, 3), model_digit_run(fields, 6));
        if (inPeriod)
            kept.push_back(visible);
    }
    return kept;
}

/* A line of any shape; a history line is dated in a month that never lies
 * in the period, though its shape may still make it one that does. */
std::string random_line(std::mt19937& random, int startMonth, int startDay, bool history = false)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int months[] = {startMonth - 1, startMonth, startMonth + 1, 1, 12, 13, 0, 7, startMonth + 12};
    int month = history ? startMonth + 2 + pick(8) : months[pick(9)];
    int day = startDay + pick(5) - 2;
    char date[32];
    snprintf(date, sizeof date, pick(10) ? "%02d/%02d" : "%d/%d", month < 0 ? 0 : month, day < 0 ? 0 : day);
    std::string line = log_line(date, "00:01:00", "10", "NET", "");
    switch (pick(14)) {
    case 0: line.insert(static_cast<size_t>(pick(10)), "\r"); break;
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

TEST(LoadModelTest, FastLoaderKeepsWhatThePlainRulesKeep)
{
    std::mt19937 random(20261220);
    for (int round = 0; round < 400; round++) {
        int startMonth = 1 + static_cast<int>(random() % 12);
        int startDay = 1 + static_cast<int>(random() % 28);
        std::string log;
        /* Some logs open with years of lines before the period, which
         * loading passes over without storing, across many read blocks. */
        for (size_t i = round % 8 == 0 ? random() % 20000 : 0; i > 0; i--) {
            std::string line = random_line(random, startMonth, startDay, true);
            if (model_load(line, startMonth, startDay).empty())
                log += line;
        }
        size_t lines = round % 50 == 0 ? 20000 : random() % 200;
        for (size_t i = 0; i < lines; i++)
            log += random_line(random, startMonth, startDay);
        if (random() % 4 == 0 && !log.empty())
            log.pop_back();   /* a last line without its line feed */

        std::string path = write_temporary_file("ZAV.LOG", log);
        std::vector<std::string> expected = model_load(log, startMonth, startDay);
        for (bool withoutAvx2 : {false, true}) {
            capture_reset();
            avoid_avx2(withoutAvx2);
            AccountingPeriod period{};
            period.startMonth = static_cast<int16_t>(startMonth);
            period.startDay = static_cast<uint16_t>(startDay);
            LogTable table{};
            ASSERT_TRUE(load_log(path.c_str(), &period, &table));
            std::vector<std::string> loaded;
            for (uint64_t i = 0; i < table.recordCount; i++)
                loaded.push_back(log_record(&table, i)->text);
            log_table_release(&table);
            ASSERT_EQ(loaded, expected) << "round " << round << (withoutAvx2 ? " without AVX2" : "");
        }
        avoid_avx2(false);
    }
}

#if ZAVCALC_X86
__attribute__((target("avx2"))) unsigned outside_lines(const char* bytes, const uint32_t* places, MonthDigits months)
{
    return surely_outside_lines_avx2(bytes, _mm256_load_si256(reinterpret_cast<const __m256i*>(places)), months);
}
#endif

TEST(DateFilterTest, VectorFormsAgreeWithThePlainOne)
{
    std::mt19937 random(7);
    const char alphabet[] = "0123456789012345/\r\n \x1a\0ab";
    alignas(64) char bytes[160];
    for (int round = 0; round < 20000; round++) {
        for (char& b : bytes)
            b = alphabet[random() % (sizeof alphabet - 1)];
        int startMonth = 1 + static_cast<int>(random() % 12);
        MonthDigits months = month_digits(static_cast<unsigned>(startMonth));
        uint64_t plain = surely_outside_plain(bytes, months);
#if ZAVCALC_X86
        EXPECT_EQ(surely_outside_sse2(bytes, months), plain) << round;
        if (__builtin_cpu_supports("avx2")) {
            alignas(32) uint32_t places[8];
            unsigned expected = 0;
            for (unsigned k = 0; k < 8; k++) {
                places[k] = static_cast<uint32_t>(random() % 64);
                expected |= static_cast<unsigned>(plain >> places[k] & 1) << k;
            }
            EXPECT_EQ(outside_lines(bytes, places, months), expected) << round;
        }
#endif
        /* and it vouches only for lines that lie outside whatever the days */
        for (unsigned i = 0; i < 64; i++) {
            if (!(plain >> i & 1))
                continue;
            std::string rest(bytes + i, sizeof bytes - i);
            std::string text;
            for (char c : rest.substr(0, rest.find('\n')))
                if (c != '\r')
                    text += c;
            text = text.substr(0, 78);
            text = text.substr(0, text.find('\0'));
            uint16_t month = model_digit_run(text, 3);
            for (int startDay : {1, 15, 31})
                for (uint16_t day : {0, 1, 15, 31, 99})
                    ASSERT_FALSE(model_in_period(startMonth, startDay, month, day))
                        << "round " << round << " place " << i;
        }
    }
}

}  // namespace
