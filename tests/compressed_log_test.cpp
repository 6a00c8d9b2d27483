/* Compressed logs end to end: a gzip log, whatever its name, gives exactly
 * the report of the plain log it was made of; a damaged one, or one in a
 * form that is not read, ends the run with one error line naming it and
 * what is wrong, and no report. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

/* A log of a period with lines before it, long enough to span blocks. */
std::string sample_log()
{
    std::string log;
    // The remainders keep each field at its width: days run from 10 to 27 and minutes from 0 to 9.
    // The days start over every 18 lines, so the log is not in date order.
    for (int i = 0; i < 3000; i++)
        log += log_line("11/" + std::to_string(10 + i % 18), "00:0" + std::to_string(i % 10) + ":00",
                        std::to_string(10 * (i % 7)), i % 3 == 0 ? "SAKURA-NET" : "NIJI");
    // These 200 lines fall on 1 to 9 December, half of them on SAKURA-NET, so a report narrowed
    // with /nSAKURA differs from one over all nets.
    for (int i = 0; i < 200; i++)
        log += log_line("12/0" + std::to_string(1 + i % 9), "00:12:34", "120", i % 2 ? "SAKURA-NET" : "AOBA");
    return log;
}

ProgramRun run_on(const std::string& name, const std::string& bytes, std::vector<std::string> switches = {"/a", "/l"})
{
    ProgramSetup setup;
    std::string path = write_temporary_file(name, bytes);
    // The program runs inside the file's folder and gets the bare name as its last argument, so an
    // error line holds that name and not the temporary path.
    setup.workingDirectory = path.substr(0, path.rfind('/'));
    setup.arguments = switches;
    setup.arguments.push_back(name);
    setup.input = "\n\n";
    return run_program(setup);
}

TEST(CompressedLog, GzipGivesThePlainLogsReport)
{
    std::string log = sample_log();
    // The cut is made by bytes, not at a line end, so one log line may be split between two
    // members and must be joined again.
    std::string half = log.substr(0, log.size() / 2);
    std::string rest = log.substr(log.size() / 2);
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
    };
    // In the last row the literal is broken after "\x1a" because the "af" of "after" would
    // otherwise be read as more hex digits.
    const std::vector<Case> cases = {
        {"one member", "ZAV.LOG.2.gz", gzip_member(log)},
        {"a gzip log not named .gz", "ZAV.LOG", gzip_member(log)},
        {"concatenated members", "cat.gz", gzip_member(half) + gzip_member(rest)},
        {"an empty member between and after", "empty.gz",
         gzip_member(half) + gzip_member("") + gzip_member(rest) + gzip_member("")},
        {"a plain log named .gz", "plain.gz", log},
        {"the Ctrl-Z inside, checked to the end", "ctrlz.gz", gzip_member(log + "\x1a" + "after the end\n")},
    };
    for (std::vector<std::string> switches : {std::vector<std::string>{"/a", "/l", "/nSAKURA"},
                                              std::vector<std::string>{"--history", "--days", "--nets"}}) {
        ProgramRun plain = run_on("plain.log", log, switches);
        // Without this check, two runs that failed with the same text would pass as equal reports.
        ASSERT_EQ(plain.status, 0);
        for (const Case& c : cases) {
            ProgramRun compressed = run_on(c.name, c.bytes, switches);
            EXPECT_EQ(compressed.status, 0) << c.what;
            EXPECT_EQ(compressed.output, plain.output) << c.what;
        }
    }
}

TEST(CompressedLog, DamageEndsTheRunWithItsNameAndNoReport)
{
    std::string member = gzip_member(sample_log());
    std::string flipped = member;
    // Exclusive or always changes the byte, whatever the compressor wrote there.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    std::string badCrc = member;
    // A gzip member ends with four bytes of CRC and four of length, lowest byte first. This
    // changes the first CRC byte; the change below is to the highest length byte, which puts the
    // length off by 16777216.
    badCrc[badCrc.size() - 8] = static_cast<char>(badCrc[badCrc.size() - 8] ^ 1);
    std::string badLength = member;
    badLength[badLength.size() - 1] = static_cast<char>(badLength[badLength.size() - 1] ^ 1);
    // Each message is joined to "error:" and the file's name, as in "error:crc.gz: gzip ...",
    // hence the colon in front.
    const std::string checkFailed = ": gzip の検査値（CRC か長さ）が合いません。ファイルが壊れています。\n";
    const std::string damaged = ": gzip のデータが壊れています。\n";
    const std::string truncated = ": gzip ファイルが途中で切れています。\n";
    const std::string trailing = ": gzip の最後のメンバーの後に、どのメンバーでもないデータがあります。\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> messages;   /* any one of them */
    };
    // Five bytes end inside the ten-byte gzip header, while 30 bytes of a second member reach past
    // it; both count as cut off. A lone "\x1f" after a whole member is stray data, not a member
    // begun. The xz literal is split because "7" would extend the hex escape, and its zero byte is
    // added apart.
    const std::vector<Case> cases = {
        /* a flipped bit may break the data or only its check */
        {"flipped.gz", flipped, {checkFailed, damaged}},
        {"crc.gz", badCrc, {checkFailed}},
        {"length.gz", badLength, {checkFailed}},
        {"half.gz", member.substr(0, member.size() / 2), {truncated}},
        {"header.gz", member.substr(0, 5), {truncated}},
        {"trailing.gz", member + "garbage\n", {trailing}},
        {"one-byte-more.gz", member + "\x1f", {trailing}},
        {"second-member-cut.gz", member + member.substr(0, 30), {truncated}},
        {"ZAV.LOG.bz2", "BZh91AY&SY" + std::string(40, 'x'), {": bzip2 で圧縮されています。先に展開してから読ませてください。\n"}},
        {"ZAV.LOG.xz", std::string("\xfd" "7zXZ", 5) + std::string(1, '\0') + std::string(40, 'x'),
         {": xz で圧縮されています。先に展開してから読ませてください。\n"}},
        {"ZAV.LOG.zst", std::string("\x28\xb5\x2f\xfd") + std::string(40, 'x'),
         {": zstd で圧縮されています。先に展開してから読ませてください。\n"}},
    };
    for (const Case& c : cases) {
        for (std::vector<std::string> switches : {std::vector<std::string>{"/a", "/l"},
                                                  std::vector<std::string>{"--history"}}) {
            ProgramRun r = run_on(c.name, c.bytes, switches);
            EXPECT_EQ(r.status, 1) << c.name;
            bool named = false;
            // The whole output is compared, so a report begun before the damage was found fails
            // too. A wrong length shows only at the end of the file, so nothing may be written
            // until all of it is read.
            for (const std::string& message : c.messages)
                named = named || r.output == cp932("error:" + std::string(c.name) + message);
            EXPECT_TRUE(named) << c.name << ": " << r.output;
        }
    }
}

}  // namespace
