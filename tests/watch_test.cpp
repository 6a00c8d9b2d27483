/* --watch in-process: the switches it does not go with, and a log on
 * standard input, which is read once as without --watch.  The watch itself
 * is tried on the real program by watch_check.sh. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_platform.h"
#include "test_support.h"

namespace {

const CalendarDay TODAY{12, 14, 2026};
const std::string LOG = log_line("12/01", "00:10:00", "120", "SAKURA") + log_line("12/09", "00:00:30", "1780", "KITA");

TEST(WatchTest, GoesWithNoObjectTableOrCheck)
{
    std::string path = write_temporary_file("ZAV.LOG", LOG);
    std::vector<std::string> environment{"ZAVADUV=" + path.substr(0, path.size() - 7)};
    for (const char* other : {"--json", "--csv", "--check"}) {
        SCOPED_TRACE(other);
        InProcessRun run = run_in_process({"--watch", other, "ZAV.LOG"}, {TODAY}, environment);
        EXPECT_EQ(run.status, 2);
        /* Under --json the error is in UTF-8, as every line of the run. */
        std::string why = "zavcalc: 「--watch」と「" + std::string(other) + "」は一緒に使えません。\n";
        if (std::string(other) != "--json")
            why = cp932(why);
        EXPECT_NE(capture_error_output().find(why), std::string::npos) << capture_error_output();
    }
}

TEST(WatchTest, StandardInputIsReadOnce)
{
    for (const char* form : {"--oneline", "/a"}) {
        SCOPED_TRACE(form);
        InProcessRun once = run_in_process({form, "-"}, {TODAY}, {}, LOG);
        InProcessRun watched = run_in_process({"--watch", form, "-"}, {TODAY}, {}, LOG);
        EXPECT_EQ(watched.status, 0);
        EXPECT_EQ(watched.output, once.output);
        EXPECT_NE(capture_error_output().find(cp932("zavcalc: 標準入力のログは一度だけ集計します。\n")),
                  std::string::npos)
            << capture_error_output();
    }
}

}  // namespace
