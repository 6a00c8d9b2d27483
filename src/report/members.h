/*
 * The members of the figures for scripts, described once: each member's
 * name, with its place among nested objects written as "parent.member",
 * and how its value is read from a row of figures.  The JSON writers
 * write an object's members from such a table, and --csv writes its
 * header and rows from the same one, so that a member named, added or
 * changed here reaches both.
 */
#ifndef ZAVCALC_REPORT_MEMBERS_H
#define ZAVCALC_REPORT_MEMBERS_H

#include <cstddef>
#include <cstdint>

#include "calendar_day.h"

enum ValueKind {
    VALUE_MISSING,   /* the member is not in this row's object */
    VALUE_NULL,
    VALUE_INTEGER,
    VALUE_COUNT,
    VALUE_DOUBLE,
    VALUE_FLOAT,
    VALUE_TENTHS,    /* integer tenths, written with one decimal */
    VALUE_BOOL,
    VALUE_TEXT,      /* code page 932 bytes */
    VALUE_DATE,      /* a full date, YYYY-MM-DD */
    VALUE_LIST,      /* an array, written whole by its own function */
};

/* Writes an array member's JSON value (from "[" to "]") for row into out,
 * which has room bytes; gives the length written. */
typedef size_t (*WriteList)(const void* row, char* out, size_t room);

struct MemberValue {
    ValueKind kind;
    int64_t integer;     /* VALUE_INTEGER, VALUE_TENTHS, VALUE_BOOL (0 or 1) */
    uint64_t count;      /* VALUE_COUNT */
    double real;         /* VALUE_DOUBLE */
    float single;        /* VALUE_FLOAT */
    const char* text;    /* VALUE_TEXT */
    size_t length;
    CalendarDay date;    /* VALUE_DATE */
    WriteList list;      /* VALUE_LIST */
};

typedef MemberValue (*ReadMember)(const void* row);
/* Whether the run's switches ask for the member at all (a row that lacks
 * it then has no value for it); null: always. */
typedef bool (*MemberAsked)(const void* row);

struct Member {
    const char* path;   /* "accesses", "limit.yen", "period.start" */
    ReadMember read;
    MemberAsked asked;
    bool isList;        /* an array: JSON only, as a table has no place for one */
};

/* One kind of row: its members, in the order the object has them. */
struct RowKind {
    const Member* members;
    size_t count;
};

MemberValue missing_value();
MemberValue null_value();
MemberValue integer_value(int64_t value);
MemberValue count_value(uint64_t value);
MemberValue double_value(double value);
MemberValue float_value(float value);
MemberValue tenths_value(int64_t tenths);
MemberValue bool_value(bool value);
MemberValue text_value(const char* text, size_t length);
MemberValue date_value(CalendarDay date);
MemberValue list_value(WriteList list);

/* Room for any number, boolean or date that number_text writes. */
constexpr size_t NUMBER_TEXT_MAX = 64;

/* A number or a boolean as the object writes it (a real in the shortest
 * form that reads back to the same value of its type, tenths with one
 * decimal, true or false), and a date as YYYY-MM-DD; gives the length
 * written into out, which takes NUMBER_TEXT_MAX bytes.  Nothing for the
 * other kinds. */
size_t number_text(const MemberValue* value, char* out);

bool member_asked(const Member* member, const void* row);

/* A row's members as JSON, without the braces of its object: each nested
 * object opened and closed where the names' parents change, a member
 * missing from the row left out.  Gives the length written into out, which
 * has room bytes (the text is cut there: the callers' rooms are bounds). */
size_t json_members(const RowKind* kind, const void* row, char* out, size_t room);

#endif
