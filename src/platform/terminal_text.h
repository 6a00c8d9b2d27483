/*
 * The last step of writing: turning the program's text (code page 932 with
 * ANSI sequences) into what the terminal in front of the user can show.
 *
 * Two stages, each a byte stream with a little state, so that a sequence or
 * a double-byte character split between two writes is joined again:
 *   - the escape filter, which leaves out colour and rendition sequences
 *     (NO_COLOR) and puts the cursor home after each clear-screen, since a
 *     current terminal erases without moving it;
 *   - the converter, from code page 932 to the terminal's character set,
 *     one replacement character for each byte that is no character.
 * Neither stage runs when the output is a file or a pipe and NO_COLOR is not
 * set: those get the program's bytes exactly.
 */
#ifndef ZAVCALC_TERMINAL_TEXT_H
#define ZAVCALC_TERMINAL_TEXT_H

#include <cstddef>

/* Where a stage hands its bytes on. */
struct TextSink {
    void (*put)(void* context, const char* bytes, size_t count);
    void* context;
};

/* The longest control sequence held back while it is being read; a longer
 * one is not one of ours and passes through as it is. */
constexpr size_t ESCAPE_HELD_MAX = 16;

struct EscapeFilter {
    bool dropAll;          /* leave out every control sequence: a console without them */
    bool dropRenditions;   /* leave out "\x1b[" parameters "m" */
    bool homeAfterClear;   /* follow "\x1b[2J" with "\x1b[H" */
    char held[ESCAPE_HELD_MAX];
    size_t heldCount;      /* bytes of a sequence begun but not yet ended */
};

void escape_filter_write(EscapeFilter* filter, const char* bytes, size_t count, TextSink next);

/* Hands on a sequence left unfinished at the end of the output. */
void escape_filter_finish(EscapeFilter* filter, TextSink next);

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

/* A converter from code page 932 into one character set. */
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
void cp932_converter_close(Cp932Converter* converter);

/* Converts count bytes; a lead byte at the end waits for the next call. */
void cp932_convert(Cp932Converter* converter, const char* bytes, size_t count, TextSink next);

/* A lead byte still waiting at the end of the output is no character. */
void cp932_convert_finish(Cp932Converter* converter, TextSink next);

/* Text in charset converted completely into code page 932, into out (room
 * for outSize bytes); false, and out unspecified, when a byte is not valid
 * in charset or a character has no code page 932 form. */
bool cp932_from_charset(const char* charset, const char* text, size_t length, char* out,
                        size_t outSize, size_t* outLength);

/* The arguments with every /n value before "--" that is valid text of
 * charset and converts completely into code page 932 replaced by the
 * converted bytes; other arguments, ASCII values among them, stay as they
 * are.  Gives argv itself when nothing changes or memory runs short. */
char** convert_net_name_arguments(int argc, char** argv, const char* charset);

/* Whether a character set name (from the locale) is code page 932 itself. */
bool charset_is_cp932(const char* charset);

/* The character set to write to a terminal of the locale's charset: plain
 * ASCII, the C locale's, cannot show the report, so it is taken as UTF-8. */
const char* terminal_charset(const char* localeCharset);

/* The whole chain from the program's text to the raw output. */
struct OutputChain {
    bool filtering;          /* the escape filter runs */
    EscapeFilter escapes;
    bool converting;         /* the converter runs */
    Cp932Converter converter;
    TextSink raw;            /* the bytes that leave the program */
};

/* Sets up the chain: renditions dropped when noColor, the cursor homed
 * after a clear when terminal, and text converted into charset unless it
 * is null or code page 932 already.  Gives false when that conversion
 * cannot be had; the chain then passes text unconverted. */
bool output_chain_start(OutputChain* chain, bool noColor, bool terminal, const char* charset,
                        TextSink raw);

/* Whether text passes through unchanged: nothing to filter or convert. */
inline bool output_chain_is_plain(const OutputChain* chain)
{
    return !chain->filtering && !chain->converting;
}

void output_chain_write(OutputChain* chain, const char* bytes, size_t count);

/* From now on the chain converts into charset, whatever it did before. */
void output_chain_convert_into(OutputChain* chain, const char* charset);

/* Hands on whatever the stages still hold; the chain can go on afterwards. */
void output_chain_finish(OutputChain* chain);

/* Converts code page 932 text into UTF-8 with the replacement rule, into out,
 * which must have room for 3 bytes a byte of text.  Gives the length. */
size_t cp932_to_utf8(const char* text, size_t length, char* out);

#endif
