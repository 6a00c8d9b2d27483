/*
 * The values of the members of the figures for scripts, and a row's
 * members written as JSON, its nested objects worked out from the
 * members' names.
 */
#include "report/members.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "period_log/calendar/calendar.h"
#include "report/report.h"

MemberValue missing_value()
{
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
        return json_real(value->real, out);
    case VALUE_FLOAT:
        return json_real(value->single, out);
    case VALUE_TENTHS:   /* shares: 0 to 1000 tenths */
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

constexpr size_t DEPTH_MAX = 4;   /* nested objects in a name, the member itself included */

/* A member's name cut at its dots. */
struct MemberPath {
    const char* parts[DEPTH_MAX];
    size_t lengths[DEPTH_MAX];
    size_t count;
};

MemberPath split_path(const char* path)
{
    MemberPath split{};
    const char* part = path;
    for (;;) {
        const char* dot = strchr(part, '.');
        size_t length = dot != nullptr ? static_cast<size_t>(dot - part) : strlen(part);
        if (split.count < DEPTH_MAX) {
            split.parts[split.count] = part;
            split.lengths[split.count] = length;
            split.count++;
        }
        if (dot == nullptr)
            return split;
        part = dot + 1;
    }
}

/* How many parent objects two members share. */
size_t shared_parents(const MemberPath* a, const MemberPath* b)
{
    size_t shared = 0;
    while (shared + 1 < a->count && shared + 1 < b->count && a->lengths[shared] == b->lengths[shared] &&
           memcmp(a->parts[shared], b->parts[shared], a->lengths[shared]) == 0)
        shared++;
    return shared;
}

struct JsonOut {
    char* bytes;
    size_t room;
    size_t used;
    bool needsComma;   /* a member or object came before at this depth */
};

void put_bytes(JsonOut* out, const char* bytes, size_t count)
{
    if (count > out->room - out->used)
        count = out->room - out->used;   /* the callers' rooms are bounds */
    memcpy(out->bytes + out->used, bytes, count);
    out->used += count;
}

void put(JsonOut* out, const char* literal)
{
    put_bytes(out, literal, strlen(literal));
}

void put_key(JsonOut* out, const char* name, size_t length)
{
    if (out->needsComma)
        put(out, ", ");
    put(out, "\"");
    put_bytes(out, name, length);
    put(out, "\": ");
}

void put_value(JsonOut* out, const MemberValue* value, const void* row)
{
    char text[JSON_STRING_MAX > NUMBER_TEXT_MAX ? JSON_STRING_MAX : NUMBER_TEXT_MAX];
    switch (value->kind) {
    case VALUE_NULL:
        put(out, "null");
        break;
    case VALUE_TEXT:
        put_bytes(out, text, json_string(value->text, value->length, text));
        break;
    case VALUE_DATE:
        put(out, "\"");
        put_bytes(out, text, number_text(value, text));
        put(out, "\"");
        break;
    case VALUE_LIST:
        out->used += value->list(row, out->bytes + out->used, out->room - out->used);
        break;
    default:
        put_bytes(out, text, number_text(value, text));
        break;
    }
}

}  // namespace

size_t json_members(const RowKind* kind, const void* row, char* bytes, size_t room)
{
    JsonOut out{bytes, room, 0, false};
    MemberPath open{};   /* the last member written: its parents are the objects open */
    for (size_t i = 0; i < kind->count; i++) {
        const Member* member = &kind->members[i];
        if (!member_asked(member, row))
            continue;
        MemberValue value = member->read(row);
        if (value.kind == VALUE_MISSING)
            continue;
        MemberPath path = split_path(member->path);
        size_t shared = open.count > 0 ? shared_parents(&open, &path) : 0;
        for (size_t depth = open.count > 0 ? open.count - 1 : 0; depth > shared; depth--)
            put(&out, "}");
        for (size_t depth = shared; depth + 1 < path.count; depth++) {
            put_key(&out, path.parts[depth], path.lengths[depth]);
            put(&out, "{");
            out.needsComma = false;
        }
        put_key(&out, path.parts[path.count - 1], path.lengths[path.count - 1]);
        put_value(&out, &value, row);
        out.needsComma = true;
        open = path;
    }
    for (size_t depth = open.count > 0 ? open.count - 1 : 0; depth > 0; depth--)
        put(&out, "}");
    return out.used;
}
