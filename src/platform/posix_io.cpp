/*
 * Standard output, standard input, the environment and the end of the run on
 * a POSIX system.  Output is gathered in one buffer and written in large
 * pieces; a failed write is remembered so that the run can end with a
 * non-zero status instead of claiming success.
 */
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char** environ;

namespace {

enum { OUTPUT_BUFFER_SIZE = 64 * 1024, INPUT_BUFFER_SIZE = 4096 };

char output_buffer[OUTPUT_BUFFER_SIZE];
size_t output_used;
bool output_failed;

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

}  // namespace

char** platform_environment()
{
    return environ;
}

void platform_write(const char* bytes, size_t count)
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

bool platform_flush()
{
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
