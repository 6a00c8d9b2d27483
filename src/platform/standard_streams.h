/*
 * Standard output, standard error and input as both systems keep them, with the calls each
 * system gives for them (posix_io.cpp, windows_io.cpp).  Output: the chain
 * that turns the program's text into what the output takes, and one buffer
 * of the bytes that leave the program, written out in large pieces by the
 * system's own call; a failed write is remembered, so that the run can end
 * with a non-zero status instead of claiming success.  Input: a buffer
 * filled by the system's own call, read a character at a time.
 */
#ifndef ZAVCALC_STANDARD_STREAMS_H
#define ZAVCALC_STANDARD_STREAMS_H

#include <cstddef>

#include "platform/output_chain.h"

constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

struct OutputStream {
    /* Writes all of the bytes; false when the system refused them. */
    bool (*write_all)(const char* bytes, size_t count);
    OutputChain chain;   /* plain until the start-up says otherwise */
    char buffer[OUTPUT_BUFFER_SIZE];
    size_t used;
    bool failed;
};

/* Where the chain hands its bytes: the stream's buffer. */
TextSink output_raw_sink(OutputStream* stream);

/* Bytes that leave the program as they are. */
void output_raw(OutputStream* stream, const char* bytes, size_t count);

/* The program's text, through the chain. */
void output_text(OutputStream* stream, const char* bytes, size_t count);

/* Writes out what the chain and the buffer hold; false when any write so
 * far has failed. */
bool output_flush(OutputStream* stream);

constexpr size_t INPUT_BUFFER_SIZE = 4096;

struct InputStream {
    /* Reads up to count bytes: how many, 0 at the end, below 0 on failure. */
    long long (*read_some)(char* bytes, size_t count);
    char buffer[INPUT_BUFFER_SIZE];
    size_t used;
    size_t next;
    bool ended;
};

/* One character, or -1 at the end of the input or when reading failed. */
int input_read_char(InputStream* stream);

/* This system's calls for the standard streams. */

/* Writes all of the bytes to standard output; false when refused. */
bool system_write_stdout(const char* bytes, size_t count);

/* The same for standard error. */
bool system_write_stderr(const char* bytes, size_t count);

/* Up to count bytes of standard input: how many, 0 at its end, below 0 on failure. */
long long system_read_stdin(char* bytes, size_t count);

/* Up to count bytes typed at the terminal (/dev/tty; CONIN$ on Windows),
 * for a key while standard input is a log: 0 where there is no terminal. */
long long system_read_terminal(char* bytes, size_t count);

extern OutputStream standard_output;
extern OutputStream standard_error;   /* what error lines mean, for the user */
extern InputStream standard_input;
extern InputStream terminal_input;

#endif
