/*
 * Rotation marks read from the names of logs, and the order of the logs
 * that share a base (see rotated_names.h for the rule).
 */
#include "period_log/several/rotated_names.h"

#include <algorithm>
#include <cstring>

#include "char_classes.h"
#include "period_log/calendar/calendar.h"
#include "period_log/read/log_load.h"
#include "platform.h"

namespace {

constexpr char GZIP_SUFFIX[] = ".gz";
constexpr size_t GZIP_SUFFIX_LENGTH = sizeof GZIP_SUFFIX - 1;
constexpr size_t DATE_DIGITS = 8;               /* YYYYMMDD */
constexpr size_t HYPHENED_DATE_LENGTH = 10;     /* YYYY-MM-DD */
constexpr char NUMBER_SEPARATOR = '.';

bool is_date_separator(char c)
{
    return c == '-' || c == '.' || c == '_';
}

bool all_digits(const char* text, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if (!is_digit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

uint32_t digits_value(const char* text, size_t length)
{
    uint32_t value = 0;
    for (size_t i = 0; i < length; i++)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return value;
}

/* The date that text[0, length) writes, as YYYYMMDD or YYYY-MM-DD, as
 * year * 10000 + month * 100 + day; 0 where it writes no real day (a
 * month is at least 1, so no date is 0). */
uint32_t date_of(const char* text, size_t length)
{
    char digits[DATE_DIGITS];
    if (length == DATE_DIGITS && all_digits(text, length)) {
        memcpy(digits, text, DATE_DIGITS);
    } else if (length == HYPHENED_DATE_LENGTH && text[4] == '-' && text[7] == '-' && all_digits(text, 4) &&
               all_digits(text + 5, 2) && all_digits(text + 8, 2)) {
        memcpy(digits, text, 4);
        memcpy(digits + 4, text + 5, 2);
        memcpy(digits + 6, text + 8, 2);
    } else {
        return 0;
    }
    uint32_t year = digits_value(digits, 4), month = digits_value(digits + 4, 2), day = digits_value(digits + 6, 2);
    if (!is_real_date(year, static_cast<int>(month), static_cast<int>(day)))
        return 0;
    return year * 10000 + month * 100 + day;
}

/* A date mark at the end of name[0, length), of dateLength bytes after a
 * separator, with a base of a byte at least before it. */
bool read_date_mark(const char* name, size_t length, size_t dateLength, NameMark* mark)
{
    if (length < dateLength + 2 || !is_date_separator(name[length - dateLength - 1]))
        return false;
    uint32_t date = date_of(name + length - dateLength, dateLength);
    if (date == 0)
        return false;
    *mark = NameMark{length - dateLength - 1, MARK_DATE, date, 0, 0};
    return true;
}

/* A number mark at the end of name[0, length): '.' and digits, with a
 * base of a byte at least before them. */
bool read_number_mark(const char* name, size_t length, NameMark* mark)
{
    size_t digits = 0;
    while (digits < length && is_digit(static_cast<unsigned char>(name[length - 1 - digits])))
        digits++;
    if (digits == 0 || length < digits + 2 || name[length - digits - 1] != NUMBER_SEPARATOR)
        return false;
    size_t at = length - digits;
    while (at < length && name[at] == '0')
        at++;   /* ".01" is ".1" */
    *mark = NameMark{length - digits - 1, MARK_NUMBER, 0, at, length - at};
    return true;
}

/* A log of a group, with the place it holds in the order read. */
struct Member {
    NameMark mark;
    size_t name;
    size_t place;
};

/* -1, 0 or 1 as the base of a lies before, on or after b's, byte for byte. */
int compare_bases(const char* aName, const NameMark& a, const char* bName, const NameMark& b)
{
    int bytes = memcmp(aName, bName, std::min(a.baseLength, b.baseLength));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return a.baseLength == b.baseLength ? 0 : (a.baseLength < b.baseLength ? -1 : 1);
}

}  // namespace

NameMark name_mark(const char* name)
{
    size_t length = strlen(name);
    if (length > GZIP_SUFFIX_LENGTH && memcmp(name + length - GZIP_SUFFIX_LENGTH, GZIP_SUFFIX, GZIP_SUFFIX_LENGTH) == 0)
        length -= GZIP_SUFFIX_LENGTH;
    NameMark mark{length, MARK_BARE, 0, 0, 0};
    if (!read_date_mark(name, length, HYPHENED_DATE_LENGTH, &mark) && !read_date_mark(name, length, DATE_DIGITS, &mark))
        read_number_mark(name, length, &mark);
    return mark;
}

int compare_marks(const char* aName, const NameMark& a, const char* bName, const NameMark& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == MARK_DATE && a.date != b.date)
        return a.date < b.date ? -1 : 1;
    if (a.kind != MARK_NUMBER)
        return 0;
    /* The higher number is the older log: read first. */
    if (a.digitCount != b.digitCount)
        return a.digitCount > b.digitCount ? -1 : 1;
    int digits = memcmp(aName + a.digitsAt, bName + b.digitsAt, a.digitCount);
    return digits == 0 ? 0 : (digits > 0 ? -1 : 1);
}

bool order_by_marks(const char* const* names, size_t count, size_t* order)
{
    Member* members = static_cast<Member*>(platform_allocate_zeroed(count, sizeof *members));
    size_t* places = static_cast<size_t*>(platform_allocate_zeroed(count, sizeof *places));
    if (members == nullptr || places == nullptr) {
        platform_free(members);
        platform_free(places);
        return false;
    }
    size_t memberCount = 0;
    for (size_t place = 0; place < count; place++) {
        const char* name = names[order[place]];
        if (strcmp(name, STANDARD_INPUT_NAME) != 0)
            members[memberCount++] = Member{name_mark(name), order[place], place};
    }
    /* By base, then by mark, then by the place held: each group in a run,
     * in the order of its marks. */
    std::sort(members, members + memberCount, [names](const Member& a, const Member& b) {
        int base = compare_bases(names[a.name], a.mark, names[b.name], b.mark);
        if (base != 0)
            return base < 0;
        int marks = compare_marks(names[a.name], a.mark, names[b.name], b.mark);
        return marks != 0 ? marks < 0 : a.place < b.place;
    });
    for (size_t first = 0; first < memberCount;) {
        size_t end = first + 1;
        while (end < memberCount &&
               compare_bases(names[members[first].name], members[first].mark, names[members[end].name],
                             members[end].mark) == 0)
            end++;
        /* The group's places, in the order read, take its logs in the order of their marks. */
        for (size_t k = first; k < end; k++)
            places[k] = members[k].place;
        std::sort(places + first, places + end);
        for (size_t k = first; k < end; k++)
            order[places[k]] = members[k].name;
        first = end;
    }
    platform_free(members);
    platform_free(places);
    return true;
}

bool given_against_marks(const char* const* names, size_t count, size_t* earlier, size_t* later)
{
    size_t* order = static_cast<size_t*>(platform_allocate_zeroed(count, sizeof *order));
    if (order == nullptr)
        return false;
    for (size_t i = 0; i < count; i++)
        order[i] = i;
    bool against = false;
    if (order_by_marks(names, count, order)) {
        /* The first place that the marks give to another log: a log given
         * later, of the same group, that its mark puts here. */
        size_t place = 0;
        while (place < count && order[place] == place)
            place++;
        against = place < count;
        if (against) {
            *earlier = order[place];
            *later = place;
        }
    }
    platform_free(order);
    return against;
}
