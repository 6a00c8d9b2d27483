/*
 * The buffers of the standard streams and the chain of standard output,
 * the same on every system.
 */
#include "platform/std_streams.h"

#include <cstring>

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
