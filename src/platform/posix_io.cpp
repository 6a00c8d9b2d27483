/*
 * Start-up, standard output and error, standard input, the environment and
 * the end of the run on a POSIX system.
 *
 * A terminal gets the text in the locale's character set and the cursor
 * home after each clear-screen; a file or a pipe gets the program's bytes
 * exactly.  NO_COLOR leaves out colours in both.  Standard error is told
 * apart in the same way, on its own.
 */
#include "platform.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include "platform/cp932_convert.h"
#include "platform/standard_streams.h"

extern char** environ;

namespace {

bool write_all(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool system_write_stdout(const char* bytes, size_t count)
{
    return write_all(STDOUT_FILENO, bytes, count);
}

bool system_write_stderr(const char* bytes, size_t count)
{
    return write_all(STDERR_FILENO, bytes, count);
}

long long system_read_stdin(char* bytes, size_t count)
{
    for (;;) {
        ssize_t got = read(STDIN_FILENO, bytes, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

long long system_read_terminal(char* bytes, size_t count)
{
    static int terminal = -2;   /* not yet opened */
    if (terminal == -2)
        terminal = open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (terminal < 0)
        return 0;   /* no terminal: the end of input */
    for (;;) {
        ssize_t got = read(terminal, bytes, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

namespace {

/* The locale's character set, as platform_start learns it: what the
 * terminal is written in and what arguments are typed in. */
char locale_charset[64];

/* The stream's chain for what fd is: a terminal or not. */
void start_stream(OutputStream* stream, int fd)
{
    bool terminal = isatty(fd) == 1;
    OutputForm form{no_color_asked(environ, false), terminal, false, terminal ? locale_charset : nullptr};
    output_chain_start(&stream->chain, form, output_raw_sink(stream));
}

}  // namespace

char** platform_start(int*, char** argv)
{
    setlocale(LC_CTYPE, "");
    const char* charset = terminal_charset(nl_langinfo(CODESET));
    snprintf(locale_charset, sizeof locale_charset, "%s", charset);
    start_stream(&standard_output, STDOUT_FILENO);
    start_stream(&standard_error, STDERR_FILENO);
    return argv;
}

bool platform_locale_text_to_cp932(const char* text, size_t length, char* out, size_t outSize,
                                   size_t* outLength)
{
    if (locale_charset[0] == '\0' || charset_is_cp932(locale_charset))
        return false;
    return cp932_from_charset(locale_charset, text, length, out, outSize, outLength);
}

char** platform_environment()
{
    return environ;
}

bool platform_use_utf8()
{
    output_chain_convert_into(&standard_error.chain, "UTF-8");
    return output_chain_convert_into(&standard_output.chain, "UTF-8");
}

void platform_write_utf8(const char* bytes, size_t count)
{
    output_raw(&standard_output, bytes, count);
}

void platform_exit(int status)
{
    platform_flush();
    _exit(status);
}
