/* The marks several logs are told apart by: a line's text as read, the
 * overlap of one log's end with the next one's beginning against the plain
 * search of every length, and the line feed count against std::count. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "period_log/several/log_marks.h"

namespace {

std::vector<LineMark> marks_of(const std::string& bytes)
{
    std::vector<LineMark> marks(bytes.size() + 1);
    LineScan scan;
    line_scan_start(&scan, 0);
    size_t count = 0;
    line_scan(&scan, bytes.data(), bytes.size(), marks.data(), marks.size(), &count);
    if (line_scan_finish(&scan, &marks[count]))
        count++;
    marks.resize(count);
    return marks;
}

TEST(LogMarksTest, ALineIsItsWholeTextAsRead)
{
    std::string longLine(200, 'x');
    std::vector<LineMark> a = marks_of("a\r\nb\n" + longLine + "1\nlast");
    std::vector<LineMark> b = marks_of("a\nb\r\r\n" + longLine + "2\nlast\n");
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_TRUE(same_line(a[0], b[0]));    /* carriage returns dropped */
    EXPECT_TRUE(same_line(a[1], b[1]));
    EXPECT_FALSE(same_line(a[2], b[2]));   /* they differ after the 78th character */
    EXPECT_TRUE(same_line(a[3], b[3]));    /* without its line feed */
    EXPECT_EQ(marks_of("one\n\x1a" "two\n").size(), 1u);   /* a Ctrl-Z ends the log */
    EXPECT_EQ(marks_of("one\n\r\r").size(), 1u);           /* carriage returns alone are no line */
    EXPECT_EQ(a[1].end, 5u);
}

/* The plain rule: every length from the longest down, the first that matches. */
size_t plain_overlap(const std::vector<LineMark>& tail, const std::vector<LineMark>& head)
{
    size_t most = std::min({tail.size(), head.size(), OVERLAP_WINDOW});
    for (size_t k = most; k > 0; k--) {
        bool same = true;
        for (size_t i = 0; i < k && same; i++)
            same = same_line(tail[tail.size() - k + i], head[i]);
        if (same)
            return k;
    }
    return 0;
}

TEST(LogMarksTest, OverlapAgreesWithThePlainSearch)
{
    uint64_t seed = 7;
    auto next = [&seed]() { return (seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    for (int round = 0; round < 2000; round++) {
        /* few distinct lines, so that runs repeat and borders matter */
        uint64_t kinds = 1 + next() % 3;
        auto lines = [&](size_t count) {
            std::vector<LineMark> marks(count);
            for (LineMark& m : marks)
                m = LineMark{next() % kinds, 1, 0};
            return marks;
        };
        std::vector<LineMark> tail = lines(next() % 12), head = lines(next() % 12);
        if (round % 3 == 0 && !tail.empty()) {
            size_t k = next() % tail.size() + 1;   /* a real overlap */
            std::vector<LineMark> begun;
            for (size_t i = tail.size() - k; i < tail.size(); i++)
                begun.push_back(tail[i]);
            for (const LineMark& m : head)
                begun.push_back(m);
            head.swap(begun);
        }
        EXPECT_EQ(overlap_length(tail.data(), tail.size(), head.data(), head.size()), plain_overlap(tail, head));
    }
    /* at most the window, however long the overlap */
    std::vector<LineMark> same(OVERLAP_WINDOW + 500, LineMark{1, 1, 0});
    EXPECT_EQ(overlap_length(same.data(), same.size(), same.data(), same.size()), OVERLAP_WINDOW);
}

TEST(LogMarksTest, LineFeedsCountedAsStdCount)
{
    std::string bytes;
    uint64_t seed = 3;
    for (int i = 0; i < 5000; i++) {
        seed = seed * 6364136223846793005ull + 1;
        bytes += static_cast<char>(seed >> 60 == 0 ? '\n' : (seed >> 56) & 0xff);
    }
    for (size_t from = 0; from < 9; from++) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{4000}}) {
            EXPECT_EQ(line_feeds_in(bytes.data() + from, size),
                      static_cast<uint64_t>(std::count(bytes.begin() + static_cast<long>(from),
                                                       bytes.begin() + static_cast<long>(from + size), '\n')));
        }
    }
}

}  // namespace
