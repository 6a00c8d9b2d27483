/*
 * Start-up, standard output, standard input, the environment and the end of
 * the run on a POSIX system.  Output is gathered in one buffer and written
 * in large pieces; a failed write is remembered so that the run can end with
 * a non-zero status instead of claiming success.
 *
 * A terminal gets the text in the locale's character set and the cursor
 * home after each clear-screen; a file or a pipe gets the program's bytes
 * exactly.  NO_COLOR leaves out colours in both.
 */
#include "platform.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

#include "platform/terminal_text.h"

extern char** environ;

namespace {

enum { OUTPUT_BUFFER_SIZE = 64 * 1024, INPUT_BUFFER_SIZE = 4096 };

char output_buffer[OUTPUT_BUFFER_SIZE];
size_t output_used;
bool output_failed;

OutputChain output_chain;   /* plain until platform_start says otherwise */

char input_buffer[INPUT_BUFFER_SIZE];
size_t input_used;
size_t input_next;
bool input_ended;

void write_all(const char* bytes, size_t count)
{
    while (count > 0 && !output_failed) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            output_failed = true;
            return;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

/* The bytes that leave the program, into the buffer. */
void write_raw(const char* bytes, size_t count)
{
    if (count > OUTPUT_BUFFER_SIZE - output_used) {
        write_all(output_buffer, output_used);
        output_used = 0;
        if (count > OUTPUT_BUFFER_SIZE) {
            write_all(bytes, count);
            return;
        }
    }
    memcpy(output_buffer + output_used, bytes, count);
    output_used += count;
}

void raw_sink(void*, const char* bytes, size_t count)
{
    write_raw(bytes, count);
}

bool no_color_asked()
{
    const char* value = getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

}  // namespace

char** platform_start(int* argc, char** argv)
{
    setlocale(LC_CTYPE, "");
    const char* charset = terminal_charset(nl_langinfo(CODESET));
    bool terminal = isatty(STDOUT_FILENO) == 1;
    output_chain_start(&output_chain, no_color_asked(), terminal, terminal ? charset : nullptr,
                       TextSink{raw_sink, nullptr});
    if (charset_is_cp932(charset))
        return argv;
    return convert_net_name_arguments(*argc, argv, charset);
}

char** platform_environment()
{
    return environ;
}

void platform_write(const char* bytes, size_t count)
{
    if (output_chain_is_plain(&output_chain))
        write_raw(bytes, count);
    else
        output_chain_write(&output_chain, bytes, count);
}

void platform_use_utf8()
{
    output_chain_finish(&output_chain);
    if (output_chain.converting)
        cp932_converter_close(&output_chain.converter);
    output_chain.converting = cp932_converter_open(&output_chain.converter, "UTF-8");
}

void platform_write_utf8(const char* bytes, size_t count)
{
    write_raw(bytes, count);
}

size_t platform_text_to_utf8(const char* text, size_t length, char* out)
{
    return cp932_to_utf8(text, length, out);
}

bool platform_flush()
{
    /* Every flush comes after a whole line (a prompt, the end), so the
     * stages hold nothing that the next write would have to complete. */
    output_chain_finish(&output_chain);
    write_all(output_buffer, output_used);
    output_used = 0;
    return !output_failed;
}

int platform_read_char()
{
    platform_flush();
    while (input_next == input_used && !input_ended) {
        ssize_t got = read(STDIN_FILENO, input_buffer, sizeof input_buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            input_ended = true;
            break;
        }
        input_used = static_cast<size_t>(got);
        input_next = 0;
    }
    if (input_next == input_used)
        return -1;
    return static_cast<unsigned char>(input_buffer[input_next++]);
}

void platform_exit(int status)
{
    platform_flush();
    _exit(status);
}
