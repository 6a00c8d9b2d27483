/*
 * Runs of lines of one period: the plain rule, and the choice between it
 * and the fast loop, made as loading makes it.
 */
#include "period_log/year_walk/period_runs.h"

#include <cstring>

#include "char_classes.h"
#include "fast/processor_check.h"
#if ZAVCALC_VECTOR
#include "period_log/year_walk/fast/period_runs.h"
#endif

bool line_in_run(LineDate date, const RunRule* rule)
{
    int month = line_period_month(date, rule->startDay);
    if (month == 0 ? !rule->undatedToo : month != rule->periodMonth)
        return false;
    if (rule->day != 0 && (date.month != rule->month || date.day != rule->day))
        return false;
    if (is_after_today(date, rule->startDay, rule->notAfter))
        return false;
    return rule->outsideOf == nullptr || !is_in_period(rule->outsideOf, date.month, date.day);
}

size_t run_length_plain(const LineText* lines, size_t count, const RunRule* rule)
{
    size_t n = 0;
    while (n < count && line_in_run(read_line_date(lines[n].bytes, lines[n].length), rule))
        n++;
    return n;
}

size_t same_date_run(const LineText* lines, size_t count)
{
    static_assert(SAME_DATE_BYTES == sizeof(uint64_t) + 1, "a word and a byte");
    if (count == 0 || lines[0].length < SAME_DATE_BYTES)
        return 0;
    const char* first = lines[0].bytes;
    /* The last byte not a digit, both digit runs end within the bytes; a
     * NUL byte among them, which ends the text that read_line_date reads,
     * ends every such line's alike. */
    if (is_digit(static_cast<unsigned char>(first[SAME_DATE_BYTES - 1])))
        return 0;
    uint64_t head;
    memcpy(&head, first, sizeof head);
    size_t n = 1;
    for (; n < count && lines[n].length >= SAME_DATE_BYTES; n++) {
        uint64_t word;
        memcpy(&word, lines[n].bytes, sizeof word);
        if (word != head || lines[n].bytes[SAME_DATE_BYTES - 1] != first[SAME_DATE_BYTES - 1])
            break;
    }
    return n;
}

size_t run_length(const LineText* lines, size_t count, const RunRule* rule)
{
#if ZAVCALC_VECTOR
    if (fast_loops_in_use())
        return run_length_avx2(lines, count, rule);
#endif
    return run_length_plain(lines, count, rule);
}

size_t latest_period_run(const YearRule* rule, const LineText* lines, size_t count, TodayLimit notAfter)
{
    if (!year_rule_runs_in_latest(rule))
        return 0;
    RunRule run{rule->walk.startDay, rule->walk.month, true, 0, 0, nullptr, notAfter};
    return run_length(lines, count, &run);
}
