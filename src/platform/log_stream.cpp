/*
 * A log as a stream of bytes, the same on every system: plain, or gzip
 * decompressed while it is read with the system's zlib.  What a log is
 * comes from its first bytes, never its name, since rotated logs are named
 * any way and a pipe has no name: gzip's magic bytes mean gzip; those of
 * bzip2, xz and zstd mean a form that is not read, said as such rather
 * than counted as lines of garbage; anything else is a plain log.
 *
 * zlib hands out a member's data before the CRC at its end is checked, so
 * a damaged log is known only when it has been read to its end: the
 * caller reads every log whole before it shows anything.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "platform.h"
#include "platform/log_files.h"

namespace {

/* A plain log and a gzip one open at the same time, and one more read
 * beside them. */
constexpr int OPEN_LOGS_MAX = 4;
constexpr size_t COMPRESSED_BLOCK_SIZE = size_t{64} << 10;
constexpr size_t MAGIC_MAX = 6;   /* xz's, the longest looked at */
/* The window bits that ask zlib for a gzip member, header and trailer. */
constexpr int GZIP_WINDOW_BITS = 15 + 16;

const unsigned char GZIP_MAGIC[] = {0x1f, 0x8b};

struct OtherForm {
    const unsigned char* magic;
    size_t length;
    LogFault fault;
};
const unsigned char BZIP2_MAGIC[] = {'B', 'Z', 'h'};
const unsigned char XZ_MAGIC[] = {0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00};
const unsigned char ZSTD_MAGIC[] = {0x28, 0xb5, 0x2f, 0xfd};
const OtherForm OTHER_FORMS[] = {
    {BZIP2_MAGIC, sizeof BZIP2_MAGIC, LOG_FAULT_BZIP2},
    {XZ_MAGIC, sizeof XZ_MAGIC, LOG_FAULT_XZ},
    {ZSTD_MAGIC, sizeof ZSTD_MAGIC, LOG_FAULT_ZSTD},
};

enum LogForm { FORM_UNKNOWN, FORM_PLAIN, FORM_GZIP };

struct LogStream {
    bool open;
    int file;
    LogForm form;
    LogFault fault;
    /* The first bytes, read to learn the form; a plain log hands them out first. */
    unsigned char head[MAGIC_MAX];
    size_t headLength;
    size_t headGiven;
    /* gzip */
    z_stream inflater;
    bool inflaterReady;
    bool memberEnded;    /* between members: what follows must begin one */
    bool inputEnded;
    unsigned char* input;   /* COMPRESSED_BLOCK_SIZE bytes */
};

LogStream streams[OPEN_LOGS_MAX];
bool standard_input_is_log;

int take_slot(int file)
{
    for (int i = 0; i < OPEN_LOGS_MAX; i++) {
        if (!streams[i].open) {
            streams[i] = LogStream{};
            streams[i].open = true;
            streams[i].file = file;
            return i;
        }
    }
    system_close_file(file);
    return -1;
}

bool begins_with(const unsigned char* bytes, size_t length, const unsigned char* magic, size_t magicLength)
{
    return length >= magicLength && memcmp(bytes, magic, magicLength) == 0;
}

/* Reads up to MAGIC_MAX first bytes, however the system hands them out. */
bool read_head(LogStream* stream)
{
    while (stream->headLength < MAGIC_MAX) {
        long long got = system_read_file(stream->file, reinterpret_cast<char*>(stream->head) + stream->headLength,
                                         MAGIC_MAX - stream->headLength);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        stream->headLength += static_cast<size_t>(got);
    }
    return true;
}

bool start_gzip(LogStream* stream)
{
    stream->input = static_cast<unsigned char*>(malloc(COMPRESSED_BLOCK_SIZE));
    if (stream->input == nullptr)
        return false;
    memcpy(stream->input, stream->head, stream->headLength);
    stream->inflater.next_in = stream->input;
    stream->inflater.avail_in = static_cast<uInt>(stream->headLength);
    if (inflateInit2(&stream->inflater, GZIP_WINDOW_BITS) != Z_OK)
        return false;
    stream->inflaterReady = true;
    return true;
}

/* Learns the log's form from its first bytes; false with the fault set
 * where it cannot be read. */
bool learn_form(LogStream* stream)
{
    if (!read_head(stream)) {
        stream->fault = LOG_FAULT_READ;
        return false;
    }
    for (const OtherForm& other : OTHER_FORMS) {
        if (begins_with(stream->head, stream->headLength, other.magic, other.length)) {
            stream->fault = other.fault;
            return false;
        }
    }
    if (!begins_with(stream->head, stream->headLength, GZIP_MAGIC, sizeof GZIP_MAGIC)) {
        stream->form = FORM_PLAIN;
        return true;
    }
    stream->form = FORM_GZIP;
    if (!start_gzip(stream)) {
        stream->fault = LOG_FAULT_NO_MEMORY;
        return false;
    }
    return true;
}

long long read_plain(LogStream* stream, char* bytes, size_t count)
{
    size_t given = 0;
    if (stream->headGiven < stream->headLength) {
        /* the first bytes, and then as many more as one read gives, so
         * that the caller's blocks are as large as ever */
        size_t left = stream->headLength - stream->headGiven;
        given = left < count ? left : count;
        memcpy(bytes, stream->head + stream->headGiven, given);
        stream->headGiven += given;
        if (given == count)
            return static_cast<long long>(given);
    }
    long long got = system_read_file(stream->file, bytes + given, count - given);
    if (got < 0) {
        if (given > 0)
            return static_cast<long long>(given);   /* the failure comes with the next read */
        stream->fault = LOG_FAULT_READ;
        return got;
    }
    return static_cast<long long>(given) + got;
}

/* More compressed bytes after those not yet taken; false with the fault
 * set where reading failed. */
bool fill_input(LogStream* stream)
{
    z_stream* z = &stream->inflater;
    if (z->avail_in > 0 && z->next_in != stream->input)
        memmove(stream->input, z->next_in, z->avail_in);
    z->next_in = stream->input;
    long long got = system_read_file(stream->file, reinterpret_cast<char*>(stream->input) + z->avail_in,
                                     COMPRESSED_BLOCK_SIZE - z->avail_in);
    if (got < 0) {
        stream->fault = LOG_FAULT_READ;
        return false;
    }
    if (got == 0)
        stream->inputEnded = true;
    z->avail_in += static_cast<uInt>(got);
    return true;
}

/* Between members: the end of the log, or the next member's start.  Gives
 * 0 at the end, 1 when a member begins, -1 with the fault set. */
int next_member(LogStream* stream)
{
    z_stream* z = &stream->inflater;
    while (z->avail_in < sizeof GZIP_MAGIC && !stream->inputEnded) {
        if (!fill_input(stream))
            return -1;
    }
    if (z->avail_in == 0)
        return 0;
    if (!begins_with(z->next_in, z->avail_in, GZIP_MAGIC, sizeof GZIP_MAGIC)) {
        stream->fault = LOG_FAULT_GZIP_TRAILING;
        return -1;
    }
    if (inflateReset(z) != Z_OK) {
        stream->fault = LOG_FAULT_GZIP_DAMAGED;
        return -1;
    }
    stream->memberEnded = false;
    return 1;
}

LogFault inflate_fault(const z_stream* z, int result)
{
    if (result == Z_MEM_ERROR)
        return LOG_FAULT_NO_MEMORY;
    /* zlib says which check failed only in its message. */
    if (z->msg != nullptr && (strstr(z->msg, "incorrect data check") != nullptr ||
                              strstr(z->msg, "incorrect length check") != nullptr))
        return LOG_FAULT_GZIP_CHECK;
    return LOG_FAULT_GZIP_DAMAGED;
}

long long read_gzip(LogStream* stream, char* bytes, size_t count)
{
    z_stream* z = &stream->inflater;
    uInt room = count > UINT32_MAX ? UINT32_MAX : static_cast<uInt>(count);
    z->next_out = reinterpret_cast<Bytef*>(bytes);
    z->avail_out = room;
    while (z->avail_out == room) {
        if (stream->memberEnded) {
            int member = next_member(stream);
            if (member <= 0)
                return member;
        }
        if (z->avail_in == 0 && !stream->inputEnded && !fill_input(stream))
            return -1;
        int result = inflate(z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            stream->memberEnded = true;
        } else if (result == Z_BUF_ERROR || (result == Z_OK && z->avail_in == 0 && stream->inputEnded)) {
            if (stream->inputEnded && z->avail_in == 0 && z->avail_out == room) {
                stream->fault = LOG_FAULT_GZIP_TRUNCATED;
                return -1;
            }
        } else if (result != Z_OK) {
            stream->fault = inflate_fault(z, result);
            return -1;
        }
    }
    return static_cast<long long>(room - z->avail_out);
}

LogStream* stream_of(int log)
{
    return log >= 0 && log < OPEN_LOGS_MAX && streams[log].open ? &streams[log] : nullptr;
}

}  // namespace

bool standard_input_taken_as_log()
{
    return standard_input_is_log;
}

int platform_open_log(const char* path)
{
    int file = system_open_file(path);
    if (file < 0)
        return file;
    int log = take_slot(file);
    return log < 0 ? LOG_OPEN_FAILED : log;
}

int platform_open_standard_input_log()
{
    int file = system_standard_input();
    if (file < 0)
        return -1;
    standard_input_is_log = true;
    return take_slot(file);
}

long long platform_read_log(int log, char* bytes, size_t count)
{
    LogStream* stream = stream_of(log);
    if (stream == nullptr)
        return -1;
    if (stream->fault != LOG_FAULT_NONE)
        return -1;
    if (count == 0)
        return 0;
    if (stream->form == FORM_UNKNOWN && !learn_form(stream))
        return -1;
    return stream->form == FORM_PLAIN ? read_plain(stream, bytes, count) : read_gzip(stream, bytes, count);
}

LogFault platform_log_fault(int log)
{
    LogStream* stream = stream_of(log);
    return stream == nullptr ? LOG_FAULT_READ : stream->fault;
}

LogFault platform_finish_log(int log)
{
    LogStream* stream = stream_of(log);
    if (stream == nullptr)
        return LOG_FAULT_READ;
    if (stream->form != FORM_GZIP)
        return stream->fault;
    char discarded[4096];
    while (platform_read_log(log, discarded, sizeof discarded) > 0) {
    }
    return stream->fault;
}

bool platform_log_reads_on(int log)
{
    LogStream* stream = stream_of(log);
    return stream != nullptr && stream->form == FORM_PLAIN && stream->fault == LOG_FAULT_NONE;
}

bool platform_log_facts(int log, LogFacts* facts)
{
    LogStream* stream = stream_of(log);
    return stream != nullptr && system_file_facts(stream->file, facts);
}

void platform_close_log(int log)
{
    LogStream* stream = stream_of(log);
    if (stream == nullptr)
        return;
    if (stream->inflaterReady)
        inflateEnd(&stream->inflater);
    free(stream->input);
    system_close_file(stream->file);
    stream->open = false;
}
