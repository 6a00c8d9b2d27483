/* The terminal's text: the escape filter, the conversion from code page 932
 * with its replacement rule, and the names of character sets.  Each stream is fed in pieces, cut
 * at every place, since a write can end anywhere. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/output_chain.h"
#include "test_support.h"

namespace {

// Runs tables of byte strings through the output chain and the charset helpers and compares the
// results with written expectations. A chain row goes from ChainCase through through_chain, whose
// sink collects into a string, once for each cut. Rows whose target charset this system cannot
// open are set aside by converts_to and end the test as skipped after the others have run. The
// last two tests call the UTF-8 conversion and the charset name functions directly, without a
// chain.
const std::string FFFD = "\xEF\xBF\xBD";

// The chain's sink: context is the std::string whose address through_chain passes, so that string
// must outlive the chain. The explicit count lets a zero byte through.
void append(void* context, const char* bytes, size_t count)
{
    static_cast<std::string*>(context)->append(bytes, count);
}

/* The output of a whole chain fed text cut at one place. */
std::string through_chain(const std::string& text, size_t cut, bool noColor, const char* terminal,
                          bool withoutSequences)
{
    std::string out;
    OutputChain chain;
    // One pointer sets two fields: a null terminal means a file with no charset, anything else a
    // terminal of that charset.
    output_chain_start(&chain, OutputForm{noColor, terminal != nullptr, withoutSequences, terminal},
                       TextSink{append, &out});
    // A cut of 0 or of the whole size makes one of the two writes empty, so empty writes are tried
    // as well.
    output_chain_write(&chain, text.data(), cut);
    output_chain_write(&chain, text.data() + cut, text.size() - cut);
    // Finish has to come before the result is read: a row ending in an open sequence or a lone
    // lead byte expects output for bytes that no later write completes.
    output_chain_finish(&chain);
    output_chain_end(&chain);
    return out;
}

/* Whether this system converts into charset (null: no conversion asked). */
bool converts_to(const char* charset)
{
    // Null and code page 932 need no converter, so these rows run on every system.
    if (charset == nullptr || charset_is_cp932(charset))
        return true;
    Cp932Converter converter;
    if (!cp932_converter_open(&converter, charset))
        return false;
    // Reached only after a successful open; a failed one returns above without a close.
    cp932_converter_close(&converter);
    return true;
}

struct ChainCase {
    const char* what;
    std::string text;       /* the program's bytes */
    bool noColor;
    const char* terminal;   /* charset, or null for a file */
    std::string expected;
    bool withoutSequences = false;   /* a console that cannot take them */
};

TEST(TerminalTextTest, ChainAtEveryCut)
{
    const std::string a = cp932("あ");
    const std::string so = cp932("ソ");   /* its second byte is a backslash */
    // The long rows pin how much can be held under noColor. ESC [ and 14 digits are 16 bytes, and
    // the H after them still passes; with 15 digits, 17 bytes, digits and H are both left out. A
    // space among the parameters rules out a rendition, so that sequence passes at any length.
    // Literals such as "\x80" "a" are split because a hex escape would take the a as another
    // digit.
    const ChainCase cases[] = {
        {"a file gets the bytes", "\x1b[2J" + a + "\x1b[31m\x80\x1b[0m", false, nullptr,
         "\x1b[2J" + a + "\x1b[31m\x80\x1b[0m"},
        {"cursor home after clear", "x\x1b[2Jy\x1b[2J", false, "UTF-8", "x\x1b[2J\x1b[Hy\x1b[2J\x1b[H"},
        {"no home after other sequences", "\x1b[2K\x1b[20C\x1b[J", false, "UTF-8", "\x1b[2K\x1b[20C\x1b[J"},
        {"renditions dropped", "a\x1b[7;37mb\x1b[0mc\x1b[m\x1b[20Cd\x1b[2J", true, nullptr, "abc\x1b[20Cd\x1b[2J"},
        {"a lone ESC stays", "a\x1b" "b\x1b", true, nullptr, "a\x1b" "b\x1b"},
        {"an unfinished sequence stays", "\x1b[31", true, nullptr, "\x1b[31"},
        {"a sequence cut by another byte stays", "\x1b[3\x82\xa0m", true, "UTF-8", "\x1b[3あm"},
        {"a rendition of any length dropped", "a\x1b[000000000000000031mb\x1b[" + std::string(40, ';') + "m", true,
         nullptr, "ab"},
        {"a rendition just longer than the held bytes dropped", "\x1b[" + std::string(14, '0') + "m", true, nullptr,
         ""},
        {"a long sequence kept where renditions are", "\x1b[" + std::string(20, '1') + "m", false, "UTF-8",
         "\x1b[" + std::string(20, '1') + "m"},
        {"a long sequence of another kind passes", "\x1b[1" + std::string(20, ' ') + "q\x1b[" + std::string(14, '2') + "H",
         true, nullptr, "\x1b[1" + std::string(20, ' ') + "q\x1b[" + std::string(14, '2') + "H"},
        /* it may be a rendition until its last byte, and is too long to be held back whole */
        {"a run of parameters too long to hold left out whatever its end", "a\x1b[" + std::string(15, '2') + "Hb", true,
         nullptr, "ab"},
        {"a long run of parameters cut by text", "\x1b[" + std::string(20, '3') + "\x82\xa0", true, "UTF-8", "あ"},
        {"double-byte characters", a + so + "\\", false, "UTF-8", "あソ\\"},
        {"half-width katakana", "\xb1\xdd", false, "UTF-8", "ｱﾝ"},
        {"bytes that are no character", "\x80" "a\xa0\xfd\xfe\xff" "b", false, "UTF-8",
         FFFD + "a" + FFFD + FFFD + FFFD + FFFD + "b"},
        {"a lead byte before a byte that cannot follow it", "\x81 \x82\n", false, "UTF-8", FFFD + " " + FFFD + "\n"},
        {"an unassigned pair: only its first byte is replaced", "\x85\x40", false, "UTF-8", FFFD + "@"},
        {"a lead byte before a sequence", "\x82\x1b[0mx", false, "UTF-8", FFFD + "\x1b[0mx"},
        {"a lead byte before a dropped sequence", "\x82\x1b[0m", true, "UTF-8", FFFD},
        {"a lead byte at the very end", "ab\x82", false, "UTF-8", "ab" + FFFD},
        {"a character the target lacks counts once", "\x87\x40" "x", false, "ISO-8859-1", "?x"},
        {"no U+FFFD in the target", "\x80" "x", false, "ISO-8859-1", "?x"},
        {"another terminal charset", a + "\x80", false, "EUC-JP", "\xa4\xa2?"},
        {"a code page 932 terminal is not converted", a + "\x80\x1b[2J", false, "CP932", a + "\x80\x1b[2J\x1b[H"},
        {"a console without sequences gets none", "a\x1b[2J\x1b[31mb\x1b[0m\x1b[20Cc\x1b", false, "UTF-8",
         "abc\x1b", true},
    };
    std::string skipped;
    for (const ChainCase& c : cases) {
        if (!converts_to(c.terminal)) {
            // c.terminal is not null here, since converts_to accepts null.
            skipped += std::string(skipped.empty() ? "" : "; ") + c.what + " (no converter to " + c.terminal + ")";
            continue;
        }
        // The end is included, so a text of n bytes runs n + 1 times; for the two bytes of あ, cut
        // 1 parts the lead byte from its second.
        for (size_t cut = 0; cut <= c.text.size(); cut++)
            EXPECT_EQ(through_chain(c.text, cut, c.noColor, c.terminal, c.withoutSequences), c.expected)
                << c.what << ", cut at " << cut;
    }
    /* The other rows have run; these are reported, not passed. */
    if (!skipped.empty())
        GTEST_SKIP() << "rows skipped here: " << skipped;
}

TEST(TerminalTextTest, ToUtf8ForTheFiguresOfScripts)
{
    struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {cp932("さくら") + "\"\\", "さくら\"\\"},
        {"AB\x80" + cp932("ソ") + "\x82", "AB" + FFFD + "ソ" + FFFD},
        {std::string(78, '\xff'), [] { std::string s; for (int i = 0; i < 78; i++) s += "\xEF\xBF\xBD"; return s; }()},
    };
    for (const auto& c : cases) {
        // One byte can become three, as each \xff does: 78 bytes give 234. The extra byte keeps
        // the buffer from being empty for the empty text.
        std::vector<char> out(c.text.size() * 3 + 1);
        size_t length = cp932_to_utf8(c.text.data(), c.text.size(), out.data());
        EXPECT_EQ(std::string(out.data(), length), c.expected);
    }
}

TEST(TerminalTextTest, CharsetNames)
{
    for (const char* name : {"CP932", "cp932", "SHIFT_JIS", "Shift_JIS", "SJIS", "sjis", "WINDOWS-31J", "windows-31j"})
        EXPECT_TRUE(charset_is_cp932(name)) << name;
    // Near misses: a longer name, a trailing blank and the empty name must not match, so the whole
    // name is compared, though case is ignored above.
    for (const char* name : {"UTF-8", "EUC-JP", "CP9320", "SJIS ", "", "ANSI_X3.4-1968"})
        EXPECT_FALSE(charset_is_cp932(name)) << name;
    // The C library's name for plain ASCII is answered with UTF-8; the other two names come back
    // unchanged.
    EXPECT_STREQ(terminal_charset("ANSI_X3.4-1968"), "UTF-8");
    EXPECT_STREQ(terminal_charset("EUC-JP"), "EUC-JP");
    EXPECT_STREQ(terminal_charset("UTF-8"), "UTF-8");
}

}  // namespace
