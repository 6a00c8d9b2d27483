/*
 * The capturing platform behind in-process tests and the fuzzer.
 */
#include "capture_platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp932_convert.h"
#include "platform/output_chain.h"

namespace {

// platform_today takes dates.size() - 1 as the index of the last day, so this list must hold at
// least one.
std::vector<CalendarDay> dates{{1, 1}};
// Goes on counting after the last date is reached, so it serves both as the next index and as the
// number of readings.
size_t date_readings;
std::string output;
std::string error_output;
std::string input;
size_t input_next;
bool writes_fail;
// Stays set once a write has been refused: capture_fail_writes(false) does not clear it, only
// capture_reset does.
bool write_failed;
std::vector<std::string> environment_texts;
// Pointers into the strings of environment_texts, ended by a null; the two are rebuilt together in
// capture_set_environment.
std::vector<char*> environment;
OutputChain chain;
bool chain_started;
/* Standard error: a file, its bytes as written, until UTF-8 is asked for. */
OutputChain error_chain;
bool error_chain_started;
const char* locale_charset;

void append_output(void*, const char* bytes, size_t count)
{
    output.append(bytes, count);
}

void append_error_output(void*, const char* bytes, size_t count)
{
    error_output.append(bytes, count);
}

// Ends only the chains that were started, and clears the flags so that the next use starts a new
// chain instead of writing to an ended one.
void close_chain()
{
    if (chain_started)
        output_chain_end(&chain);
    chain_started = false;
    if (error_chain_started)
        output_chain_end(&error_chain);
    error_chain_started = false;
}

}  // namespace

void capture_reset()
{
    dates = {{1, 1}};
    date_readings = 0;
    output.clear();
    error_output.clear();
    input.clear();
    input_next = 0;
    writes_fail = false;
    write_failed = false;
    locale_charset = nullptr;
    capture_set_environment({});
    close_chain();
    cp932_refuse_converters(false);
}

void capture_set_output_form(const char* charset, bool noColor)
{
    // A chain may still be open from an earlier form, and its storage is about to be started
    // again.
    close_chain();
    // Whether this is a terminal follows from charset alone: null gives a file, which still passes
    // through the chain, so noColor works there too.
    OutputForm form{noColor, charset != nullptr, false, charset};
    output_chain_start(&chain, form, TextSink{append_output, nullptr});
    chain_started = true;
}

void capture_set_dates(const std::vector<CalendarDay>& days)
{
    /* The program looks the month up in its table: a test that gives a
     * date no clock can give is wrong, and stops here. */
    for (const CalendarDay& day : days) {
        if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) {
            fprintf(stderr, "capture_set_dates: no date %d/%d\n", day.month, day.day);
            abort();
        }
    }
    dates = days;
    date_readings = 0;
}

void capture_set_input(const std::string& text)
{
    input = text;
    input_next = 0;
}

void capture_set_environment(const std::vector<std::string>& entries)
{
    // The texts are copied first and the pointers taken from the copies, so the caller's list may
    // be a temporary. An array got earlier from platform_environment is no longer valid after
    // this.
    environment_texts = entries;
    environment.clear();
    for (std::string& entry : environment_texts)
        environment.push_back(&entry[0]);
    environment.push_back(nullptr);
}

void capture_set_locale_charset(const char* charset)
{
    locale_charset = charset;
}

void capture_fail_writes(bool fail)
{
    writes_fail = fail;
}

const std::string& capture_output()
{
    return output;
}

const std::string& capture_error_output()
{
    return error_output;
}

int capture_date_readings()
{
    return static_cast<int>(date_readings);
}

CalendarDay platform_today()
{
    // With two dates, readings 0, 1, 2 and 3 take the indexes 0, 1, 1 and 1.
    size_t index = date_readings < dates.size() ? date_readings : dates.size() - 1;
    date_readings++;
    return dates[index];
}

char** platform_environment()
{
    // Before any set-up the vector lacks even its closing null, which a caller walking the list
    // needs.
    if (environment.empty())
        capture_set_environment({});
    return environment.data();
}

void platform_write(const char* bytes, size_t count)
{
    if (writes_fail)
        write_failed = true;
    else if (chain_started)
        output_chain_write(&chain, bytes, count);
    else
        output.append(bytes, count);
}

bool platform_use_utf8()
{
    // The conversion needs a started chain. One for a file with colours is made here, while a form
    // the test has already set is kept.
    if (!chain_started)
        capture_set_output_form(nullptr, false);
    if (!error_chain_started) {
        OutputForm file{false, false, false, nullptr};
        output_chain_start(&error_chain, file, TextSink{append_error_output, nullptr});
        error_chain_started = true;
    }
    // Only the answer for standard output is returned; the one for standard error is dropped.
    output_chain_convert_into(&error_chain, "UTF-8");
    return output_chain_convert_into(&chain, "UTF-8");
}

void platform_colours_only_on_terminal()
{
    if (!chain_started)
        capture_set_output_form(nullptr, false);
    output_chain_colours_only_on_terminal(&chain);
}

void platform_write_error(const char* bytes, size_t count)
{
    // The result is ignored here, but a refused write stays recorded for the next platform_flush.
    platform_flush();
    if (error_chain_started) {
        output_chain_write(&error_chain, bytes, count);
        // Finished after each write, since platform_flush finishes only the chain of standard
        // output.
        output_chain_finish(&error_chain);
    } else {
        error_output.append(bytes, count);
    }
}

// Goes straight to the captured output, even when a chain is started: no conversion or colour
// handling touches these bytes. Refused writes count as in platform_write.
void platform_write_utf8(const char* bytes, size_t count)
{
    if (writes_fail)
        write_failed = true;
    else
        output.append(bytes, count);
}

bool platform_locale_text_to_cp932(const char* text, size_t length, char* out, size_t outSize,
                                   size_t* outLength)
{
    // Returns before out and outLength are touched, so the caller must not read them after false.
    if (locale_charset == nullptr)
        return false;
    return cp932_from_charset(locale_charset, text, length, out, outSize, outLength);
}

size_t platform_text_to_utf8(const char* text, size_t length, char* out)
{
    return cp932_to_utf8(text, length, out);
}

bool platform_flush()
{
    if (chain_started)
        output_chain_finish(&chain);
    return !write_failed;
}

int platform_read_char()
{
    if (input_next >= input.size())
        return -1;
    // Without the cast a byte such as 0xFF could come out as -1 and pass for the end of the input.
    return static_cast<unsigned char>(input[input_next++]);
}

void platform_exit(int status)
{
    // Ends the whole test process, not just the call of zavcalc_main.
    exit(status);
}
