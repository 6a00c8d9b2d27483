/* The marks of rotated names and the order they give: which names have a
 * mark and of which base, how a group is ordered within the places its
 * members hold, and where an order given reads a group against its marks. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "period_log/several/rotated_names.h"

namespace {

TEST(RotatedNamesTest, ANameHasOneBaseAndMark)
{
    struct Case {
        const char* name;
        const char* base;
        MarkKind kind;
        uint32_t date;        /* MARK_DATE */
        const char* number;   /* MARK_NUMBER: its digits, leading zeros passed over */
    };
    const std::vector<Case> cases = {
        {"ZAV.LOG", "ZAV.LOG", MARK_BARE, 0, ""},
        {"ZAV.LOG.gz", "ZAV.LOG", MARK_BARE, 0, ""},
        {"ZAV.LOG.1", "ZAV.LOG", MARK_NUMBER, 0, "1"},
        {"ZAV.LOG.12.gz", "ZAV.LOG", MARK_NUMBER, 0, "12"},
        {"ZAV.LOG.007", "ZAV.LOG", MARK_NUMBER, 0, "7"},
        {"ZAV.LOG.123456789", "ZAV.LOG", MARK_NUMBER, 0, "123456789"},
        {"ZAV.LOG-20261201", "ZAV.LOG", MARK_DATE, 20261201, ""},
        {"ZAV.LOG-20261201.gz", "ZAV.LOG", MARK_DATE, 20261201, ""},
        {"ZAV.LOG.2026-12-01", "ZAV.LOG", MARK_DATE, 20261201, ""},
        {"ZAV.LOG_2024-02-29.gz", "ZAV.LOG", MARK_DATE, 20240229, ""},
        {"ZAV.LOG.20240229", "ZAV.LOG", MARK_DATE, 20240229, ""},
        {"logs/zav-20270105", "logs/zav", MARK_DATE, 20270105, ""},
        /* eight digits that are no real day: a number after '.', else no mark */
        {"ZAV.LOG.20231301", "ZAV.LOG", MARK_NUMBER, 0, "20231301"},
        {"ZAV.LOG-20230229", "ZAV.LOG-20230229", MARK_BARE, 0, ""},
        {"ZAV.LOG.2026-13-01", "ZAV.LOG.2026-13-01", MARK_BARE, 0, ""},
        {"ZAV.LOG.2026-1201", "ZAV.LOG.2026-1201", MARK_BARE, 0, ""},
        /* digits after another separator are no number */
        {"ZAV.LOG-3", "ZAV.LOG-3", MARK_BARE, 0, ""},
        {"ZAV.LOG_3.gz", "ZAV.LOG_3", MARK_BARE, 0, ""},
        /* the mark comes off once: the rest is the base, marked or not */
        {"ZAV.LOG.1.2", "ZAV.LOG.1", MARK_NUMBER, 0, "2"},
        {"ZAV.LOG.1.gz.2", "ZAV.LOG.1.gz", MARK_NUMBER, 0, "2"},
        /* byte for byte */
        {"ZAV.LOG.GZ", "ZAV.LOG.GZ", MARK_BARE, 0, ""},
        /* a base of a byte at least */
        {".1", ".1", MARK_BARE, 0, ""},
        {"-20261201", "-20261201", MARK_BARE, 0, ""},
        {".gz", ".gz", MARK_BARE, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameMark mark = name_mark(c.name);
        EXPECT_EQ(std::string(c.name, mark.baseLength), c.base);
        EXPECT_EQ(mark.kind, c.kind);
        if (c.kind == MARK_DATE) {
            EXPECT_EQ(mark.date, c.date);
        }
        if (c.kind == MARK_NUMBER) {
            EXPECT_EQ(std::string(c.name + mark.digitsAt, mark.digitCount), c.number);
        }
    }
}

/* The names in the order order_by_marks gives them, from names in the
 * order read so far. */
std::vector<std::string> ordered(const std::vector<const char*>& names)
{
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    EXPECT_TRUE(order_by_marks(names.data(), names.size(), order.data()));
    std::vector<std::string> result;
    for (size_t i : order)
        result.push_back(names[i]);
    return result;
}

TEST(RotatedNamesTest, AGroupIsReadInTheOrderOfItsMarks)
{
    struct Case {
        const char* what;
        std::vector<const char*> byTime;
        std::vector<std::string> read;
    };
    const std::vector<Case> cases = {
        {"numbered, from the highest down",
         {"ZAV.LOG", "ZAV.LOG.1", "ZAV.LOG.2.gz", "ZAV.LOG.10.gz"},
         {"ZAV.LOG.10.gz", "ZAV.LOG.2.gz", "ZAV.LOG.1", "ZAV.LOG"}},
        {"numbers by their value", {"x.9", "x.010", "x.2"}, {"x.010", "x.9", "x.2"}},
        {"dated by the date, then numbered, then the bare name",
         {"L", "L.1", "L-20261201.gz", "L.2", "L.2026-11-30"},
         {"L.2026-11-30", "L-20261201.gz", "L.2", "L.1", "L"}},
        {"the places among other logs are kept",
         {"a.log", "ZAV.LOG", "b.log", "ZAV.LOG.1", "c.log", "ZAV.LOG.2"},
         {"a.log", "ZAV.LOG.2", "b.log", "ZAV.LOG.1", "c.log", "ZAV.LOG"}},
        {"two groups among each other", {"a", "b", "a.1", "b.1"}, {"a.1", "b.1", "a", "b"}},
        {"in the order of their marks already", {"ZAV.LOG.2", "ZAV.LOG.1", "ZAV.LOG"},
         {"ZAV.LOG.2", "ZAV.LOG.1", "ZAV.LOG"}},
        {"equal marks keep their order", {"ZAV.LOG", "ZAV.LOG.gz", "L.2026-12-01", "L-20261201"},
         {"ZAV.LOG", "ZAV.LOG.gz", "L.2026-12-01", "L-20261201"}},
        {"equal marks the other way", {"ZAV.LOG.gz", "ZAV.LOG"}, {"ZAV.LOG.gz", "ZAV.LOG"}},
        {"other bases are no group", {"ZAV.LOG.1.2", "ZAV.LOG.1", "zav.log", "ZAV.LOG.2"},
         {"ZAV.LOG.1.2", "ZAV.LOG.2", "zav.log", "ZAV.LOG.1"}},
        {"standard input is in no group", {"-", "-.1"}, {"-", "-.1"}},
        {"one log", {"ZAV.LOG"}, {"ZAV.LOG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ordered(c.byTime), c.read);
    }
}

TEST(RotatedNamesTest, AnOrderGivenAgainstTheMarksIsFound)
{
    struct Case {
        const char* what;
        std::vector<const char*> given;
        bool against;
        size_t earlier, later;
    };
    const std::vector<Case> cases = {
        {"as the marks", {"ZAV.LOG.2.gz", "ZAV.LOG.1", "ZAV.LOG"}, false, 0, 0},
        {"as a glob gives them", {"ZAV.LOG", "ZAV.LOG.1", "ZAV.LOG.2.gz"}, true, 2, 0},
        {"the first log given too late",
         {"a.log", "L-20261201", "L.1", "L-20261101", "L.2"}, true, 3, 1},
        {"logs of no group", {"b.log", "a.log", "-"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t earlier = 99, later = 99;
        EXPECT_EQ(given_against_marks(c.given.data(), c.given.size(), &earlier, &later), c.against);
        if (c.against) {
            EXPECT_EQ(earlier, c.earlier);
            EXPECT_EQ(later, c.later);
        }
    }
}

}  // namespace
