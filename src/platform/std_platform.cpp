/*
 * The parts of the platform layer that are the same on every system: the
 * standard streams through their buffers, whose system calls are given by
 * posix_io.cpp or windows_io.cpp.
 */
#include "platform.h"

#include "platform/std_streams.h"
#include "platform/system_streams.h"

OutputStream standard_output{system_write_stdout, {}, {}, 0, false};
InputStream standard_input{system_read_stdin, {}, 0, 0, false};

void platform_write(const char* bytes, size_t count)
{
    output_text(&standard_output, bytes, count);
}

size_t platform_text_to_utf8(const char* text, size_t length, char* out)
{
    return cp932_to_utf8(text, length, out);
}

bool platform_flush()
{
    return output_flush(&standard_output);
}

int platform_read_char()
{
    platform_flush();
    return input_read_char(&standard_input);
}
