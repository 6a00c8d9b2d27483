/*
 * The standard streams through their buffers and the chain of standard
 * output, the same on every system, and the platform calls made of them.
 */
#include "platform/standard_streams.h"

#include <cstring>

#include "platform.h"
#include "platform/log_files.h"

OutputStream standard_output{system_write_stdout, {}, {}, 0, false};
OutputStream standard_error{system_write_stderr, {}, {}, 0, false};
InputStream standard_input{system_read_stdin, {}, 0, 0, false};
InputStream terminal_input{system_read_terminal, {}, 0, 0, false};

namespace {

void write_out(OutputStream* stream, const char* bytes, size_t count)
{
    if (count > 0 && !stream->failed && !stream->write_all(bytes, count))
        stream->failed = true;
}

void raw_sink(void* context, const char* bytes, size_t count)
{
    output_raw(static_cast<OutputStream*>(context), bytes, count);
}

}  // namespace

TextSink output_raw_sink(OutputStream* stream)
{
    return TextSink{raw_sink, stream};
}

void output_raw(OutputStream* stream, const char* bytes, size_t count)
{
    if (count > OUTPUT_BUFFER_SIZE - stream->used) {
        write_out(stream, stream->buffer, stream->used);
        stream->used = 0;
        if (count > OUTPUT_BUFFER_SIZE) {
            write_out(stream, bytes, count);
            return;
        }
    }
    memcpy(stream->buffer + stream->used, bytes, count);
    stream->used += count;
}

void output_text(OutputStream* stream, const char* bytes, size_t count)
{
    if (output_chain_is_plain(&stream->chain))
        output_raw(stream, bytes, count);
    else
        output_chain_write(&stream->chain, bytes, count);
}

bool output_flush(OutputStream* stream)
{
    /* Every flush comes after a whole line (a prompt, the end), so the
     * stages hold nothing that the next write would have to complete. */
    output_chain_finish(&stream->chain);
    write_out(stream, stream->buffer, stream->used);
    stream->used = 0;
    return !stream->failed;
}

int input_read_char(InputStream* stream)
{
    while (stream->next == stream->used && !stream->ended) {
        long long got = stream->read_some(stream->buffer, sizeof stream->buffer);
        if (got <= 0) {
            stream->ended = true;
            break;
        }
        stream->used = static_cast<size_t>(got);
        stream->next = 0;
    }
    if (stream->next == stream->used)
        return -1;
    return static_cast<unsigned char>(stream->buffer[stream->next++]);
}

void platform_write(const char* bytes, size_t count)
{
    output_text(&standard_output, bytes, count);
}

void platform_write_error(const char* bytes, size_t count)
{
    output_flush(&standard_output);
    output_text(&standard_error, bytes, count);
    output_flush(&standard_error);
}

void platform_colours_only_on_terminal()
{
    output_chain_colours_only_on_terminal(&standard_output.chain);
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
    /* Standard input carries the log: the key comes from the terminal, as a pager reads it. */
    return input_read_char(standard_input_taken_as_log() ? &terminal_input : &standard_input);
}
