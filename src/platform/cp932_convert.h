/*
 * The converter from code page 932, the program's text, into the character
 * set of a terminal, with one replacement character for each byte that is
 * no character, and into UTF-8 for the text of scripts.
 *
 * cp932_convert.cpp holds what every system does alike: the lead byte that
 * waits for its trail from the next write, the end of the output, the
 * chunk of converted bytes, the names of character sets.  posix_cp932.cpp
 * and windows_cp932.cpp hold the system's own conversion calls.
 */
#ifndef ZAVCALC_CP932_CONVERT_H
#define ZAVCALC_CP932_CONVERT_H

#include <cstddef>

#include "platform/text_sink.h"

/* Converted bytes gathered before they are handed on, a chunk at a time. */
constexpr size_t CONVERT_CHUNK = 4096;

struct ConvertedChunk {
    char bytes[CONVERT_CHUNK];
    size_t used;
    TextSink next;
};

/* Hands on what the chunk holds and empties it. */
void chunk_hand_on(ConvertedChunk* chunk);

/* Adds count bytes (at most a character's), handing the chunk on first
 * when they do not fit. */
void chunk_put(ConvertedChunk* chunk, const char* bytes, size_t count);

constexpr size_t REPLACEMENT_MAX = 8;

struct Cp932Converter {
    void* toTarget;          /* the system's converter (iconv) */
    void* toUtf8;            /* tells a character the target lacks from no character */
    unsigned target;         /* the target, where the system converts by code page */
    char replacement[REPLACEMENT_MAX];   /* U+FFFD in the target, or "?" */
    size_t replacementLength;
    unsigned char pendingLead;           /* a lead byte whose trail is yet to come */
    bool hasPending;
};

/* False when the system cannot convert into charset. */
bool cp932_converter_open(Cp932Converter* converter, const char* charset);
void cp932_converter_close(Cp932Converter* converter);   /* (System's own.) */

/* The system's own opening of a converter, as cp932_converter_open. */
bool cp932_system_open(Cp932Converter* converter, const char* charset);

/* For tests: every converter refused from now on (true), as on a system
 * without the C library's conversion modules, or back to the system's. */
void cp932_refuse_converters(bool refuse);

/* Converts bytes into out up to their end, or up to a lead byte at their
 * very end, whose trail is yet to come: gives how many bytes are left
 * unconverted at the end.  (System's own.) */
size_t cp932_convert_run(Cp932Converter* converter, const char* bytes, size_t count, ConvertedChunk* out);

/* Converts count bytes; a lead byte at the end waits for the next call. */
void cp932_convert(Cp932Converter* converter, const char* bytes, size_t count, TextSink next);

/* A lead byte still waiting at the end of the output is no character. */
void cp932_convert_finish(Cp932Converter* converter, TextSink next);

/* Converts code page 932 text into UTF-8 with the replacement rule, into out,
 * which must have room for 3 bytes a byte of text.  Gives the length (0
 * when the system cannot convert).  One converter serves every call of the
 * run. */
size_t cp932_to_utf8(const char* text, size_t length, char* out);

/* Text in charset converted completely into code page 932, into out (room
 * for outSize bytes); false, and out unspecified, when a byte is not valid
 * in charset or a character has no code page 932 form.  (System's own.) */
bool cp932_from_charset(const char* charset, const char* text, size_t length, char* out,
                        size_t outSize, size_t* outLength);

/* Upper case of ASCII letters alone, for names the system compares in
 * either case: the locale's own rules may differ. */
inline char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/* Whether a character set name (from the locale) is code page 932 itself. */
bool charset_is_cp932(const char* charset);

/* The character set to write to a terminal of the locale's charset: plain
 * ASCII, the C locale's, cannot show the report, so it is taken as UTF-8. */
const char* terminal_charset(const char* localeCharset);

#endif
