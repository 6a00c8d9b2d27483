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
#include "totals/figures.h"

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
    VALUE_FIGURES,   /* accesses, fee and seconds */
};

/* Puts an array member's JSON value (from "[" to "]") for row into text. */
struct JsonText;
typedef void (*WriteList)(const void* row, JsonText* text);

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
    Figures figures;     /* VALUE_FIGURES */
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
    /* Its value is figures (VALUE_FIGURES, or missing): three members,
     * accesses, fee and seconds, named below its own name, or beside the
     * row's other members where its name is "". */
    bool isFigures = false;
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
MemberValue figures_value(Figures figures);

/* Room for any number, boolean or date that number_text writes. */
constexpr size_t NUMBER_TEXT_MAX = 64;

/* A number or a boolean as the object writes it (a real in the shortest
 * form that reads back to the same value of its type, tenths with one
 * decimal, true or false), and a date as YYYY-MM-DD; gives the length
 * written into out, which takes NUMBER_TEXT_MAX bytes.  Nothing for the
 * other kinds. */
size_t number_text(const MemberValue* value, char* out);

bool member_asked(const Member* member, const void* row);

/* One member of a row's object or table as the writers take it: a member,
 * or one of the three figures of a figures member, with its value read
 * from the row.  Its full name is parent, a dot where parent is not "",
 * then name. */
struct MemberPart {
    const Member* member;
    const char* parent;   /* "" but for a figure of a member named */
    const char* name;
    const MemberValue* value;   /* missing, for each figure, where the figures are */
};

/* Each member of kind that row asks for (member_asked), in order, a
 * figures member as its three, handed to each. */
typedef void (*EachPart)(void* context, const MemberPart* part, const void* row);
void each_member_part(const RowKind* kind, const void* row, EachPart each, void* context);

#endif
