/*
 * The values of the members of the figures for scripts, and the walk over
 * a row's members that the JSON and CSV writers share.
 */
#include "report/members.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "period_log/calendar/calendar.h"
#include "report/json_text.h"

// Wraps each figure read from a row in a MemberValue, a kind and the field that goes with it, and
// turns such values into text or hands them on to a writer. The makers start from a zeroed value,
// and number_text later picks the field by the kind, so the two must agree. each_member_part
// drives it: a member's asked is consulted first, then its read, and the result goes to the
// callback.
MemberValue missing_value()
{
    // VALUE_MISSING comes first in ValueKind, so the zeroed value already has that kind; another
    // kind put before it would change what this gives.
    return MemberValue{};
}

MemberValue null_value()
{
    MemberValue value{};
    value.kind = VALUE_NULL;
    return value;
}

MemberValue integer_value(int64_t integer)
{
    MemberValue value{};
    value.kind = VALUE_INTEGER;
    value.integer = integer;
    return value;
}

MemberValue count_value(uint64_t count)
{
    MemberValue value{};
    value.kind = VALUE_COUNT;
    value.count = count;
    return value;
}

MemberValue double_value(double real)
{
    MemberValue value{};
    value.kind = VALUE_DOUBLE;
    value.real = real;
    return value;
}

MemberValue float_value(float single)
{
    MemberValue value{};
    value.kind = VALUE_FLOAT;
    value.single = single;
    return value;
}

MemberValue tenths_value(int64_t tenths)
{
    MemberValue value{};
    value.kind = VALUE_TENTHS;
    value.integer = tenths;
    return value;
}

MemberValue bool_value(bool flag)
{
    MemberValue value{};
    value.kind = VALUE_BOOL;
    value.integer = flag ? 1 : 0;
    return value;
}

MemberValue text_value(const char* text, size_t length)
{
    MemberValue value{};
    value.kind = VALUE_TEXT;
    // Only the pointer is kept, so the bytes must outlive the value.
    value.text = text;
    value.length = length;
    return value;
}

MemberValue date_value(CalendarDay date)
{
    MemberValue value{};
    value.kind = VALUE_DATE;
    value.date = date;
    return value;
}

MemberValue list_value(WriteList list)
{
    MemberValue value{};
    value.kind = VALUE_LIST;
    value.list = list;
    return value;
}

MemberValue figures_value(Figures figures)
{
    MemberValue value{};
    value.kind = VALUE_FIGURES;
    value.figures = figures;
    return value;
}

size_t number_text(const MemberValue* value, char* out)
{
    int length = 0;
    switch (value->kind) {
    case VALUE_INTEGER:
        length = snprintf(out, NUMBER_TEXT_MAX, "%" PRId64, value->integer);
        break;
    case VALUE_COUNT:
        length = snprintf(out, NUMBER_TEXT_MAX, "%" PRIu64, value->count);
        break;
    case VALUE_DOUBLE:
        // std::to_chars ends its text with no null byte, so callers must go by the length given.
        return json_real(value->real, out);
    case VALUE_FLOAT:
        // The float overload keeps 0.1f as 0.1; widened to double it would come out as
        // 0.10000000149011612.
        return json_real(value->single, out);
    case VALUE_TENTHS:   /* shares: 0 to 1000 tenths */
        // 57 gives 5.7 and 1000 gives 100.0; a negative remainder would bring its own minus sign
        // after the point.
        length = snprintf(out, NUMBER_TEXT_MAX, "%" PRId64 ".%" PRId64, value->integer / 10, value->integer % 10);
        break;
    case VALUE_BOOL:
        length = snprintf(out, NUMBER_TEXT_MAX, "%s", value->integer != 0 ? "true" : "false");
        break;
    case VALUE_DATE:
        return write_date(value->date, '-', out);
    default:
        break;
    }
    return length > 0 ? static_cast<size_t>(length) : 0;
}

bool member_asked(const Member* member, const void* row)
{
    return member->asked == nullptr || member->asked(row);
}

namespace {

// The order must match the indexes that figure_value takes.
const char* const FIGURE_NAMES[] = {"accesses", "fee", "seconds"};
constexpr size_t FIGURE_COUNT = sizeof FIGURE_NAMES / sizeof FIGURE_NAMES[0];

/* Figure i of figures (0 accesses, 1 fee, 2 seconds), missing where the
 * figures are. */
MemberValue figure_value(const MemberValue* figures, size_t i)
{
    if (figures->kind != VALUE_FIGURES)
        return missing_value();
    if (i == 0)
        return count_value(figures->figures.accesses);
    return integer_value(i == 1 ? figures->figures.fee : figures->figures.seconds);
}

}  // namespace

void each_member_part(const RowKind* kind, const void* row, EachPart each, void* context)
{
    for (size_t i = 0; i < kind->count; i++) {
        const Member* member = &kind->members[i];
        if (!member_asked(member, row))
            continue;
        MemberValue value = member->read(row);
        if (!member->isFigures) {
            // part and value last only for this call, so a callback must copy what it keeps from
            // them.
            MemberPart part{member, "", member->path, &value};
            each(context, &part, row);
            continue;
        }
        for (size_t figure = 0; figure < FIGURE_COUNT; figure++) {
            MemberValue figureValue = figure_value(&value, figure);
            // A path "x" gives x.accesses, x.fee and x.seconds in a row, so put_part opens the
            // object x just once.
            MemberPart part{member, member->path, FIGURE_NAMES[figure], &figureValue};
            each(context, &part, row);
        }
    }
}
