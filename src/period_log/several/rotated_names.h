/*
 * The order that the names of rotated logs give.  Rotation renames a log
 * by a rule the times of its copies need not keep (a plain copy gives the
 * files new times, in the order the names were copied), so among several
 * logs the names of one base say which was written first:
 *
 *   BASE                      the bare name, the newest
 *   BASE.N                    a number mark: the higher, the older
 *   BASE-YYYYMMDD             a date mark, after '-', '.' or '_', the
 *   BASE.YYYY-MM-DD           date eight digits, with or without its
 *                             hyphens: older than every number mark
 *
 * each with or without ".gz", which is no part of the mark ("BASE.gz" is
 * a bare name).  Names are taken byte for byte as given.  A name's base is
 * the name with its mark and ".gz" cut off, so each name has one base:
 * "ZAV.LOG.1" is of base "ZAV.LOG", and "ZAV.LOG.1.2" of base "ZAV.LOG.1",
 * not in the group of "ZAV.LOG.1" itself.
 */
#ifndef ZAVCALC_ROTATED_NAMES_H
#define ZAVCALC_ROTATED_NAMES_H

#include <cstddef>
#include <cstdint>

/* The kinds of mark, in the order their logs are read. */
enum MarkKind {
    MARK_DATE,     /* by the date, the earliest first */
    MARK_NUMBER,   /* from the highest number down */
    MARK_BARE,     /* the name is its base */
};

struct NameMark {
    size_t baseLength;   /* the name's first baseLength bytes are its base */
    MarkKind kind;
    uint32_t date;       /* MARK_DATE: year * 10000 + month * 100 + day */
    size_t digitsAt;     /* MARK_NUMBER: its digits in the name, leading zeros passed over */
    size_t digitCount;
};

/* The base and the mark of a log's name. */
NameMark name_mark(const char* name);

/* -1, 0 or 1 as the log named a is read before, with or after the log
 * named b, two names of one base. */
int compare_marks(const char* aName, const NameMark& a, const char* bName, const NameMark& b);

/* Puts each group of names (two or more of one base) in the order of its
 * marks, within the places its members hold: order[0, count) holds the
 * indices of names in the order read so far, and stays that order for
 * every name outside a group.  Members with equal marks keep the order
 * they had.  Standard input's name is in no group.  False where memory
 * ran out; order is then as it was. */
bool order_by_marks(const char* const* names, size_t count, size_t* order);

/* Whether names, read in the order given, read a group against its marks;
 * where they do, *earlier is the first name given after *later that its
 * mark puts before it.  False too where memory ran out. */
bool given_against_marks(const char* const* names, size_t count, size_t* earlier, size_t* later);

#endif
