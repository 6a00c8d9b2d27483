/*
 * The escape filter, the names of character sets and the output chain:
 * everything of the terminal's text that does not depend on the system's
 * converter.
 *
 * A control sequence is ESC "[", parameter bytes ("0" to "?"), intermediate
 * bytes (space to "/") and one final byte ("@" to "~").  ESC is never the
 * second byte of a code page 932 character, so every ESC in the stream
 * begins a sequence or stands alone.
 */
#include "platform/terminal_text.h"

#include <cstdlib>
#include <cstring>

namespace {

const char ESC = '\x1b';
const char CLEAR_SCREEN[] = "\x1b[2J";
const char CURSOR_HOME[] = "\x1b[H";
const char RENDITION_FINAL = 'm';

bool is_parameter_or_intermediate(unsigned char c)
{
    return c >= 0x20 && c <= 0x3F;
}

bool is_final(unsigned char c)
{
    return c >= 0x40 && c <= 0x7E;
}

void put(TextSink sink, const char* bytes, size_t count)
{
    if (count > 0)
        sink.put(sink.context, bytes, count);
}

void hand_on_held(EscapeFilter* filter, TextSink next)
{
    put(next, filter->held, filter->heldCount);
    filter->heldCount = 0;
}

/* A whole sequence has been read into held. */
void finish_sequence(EscapeFilter* filter, TextSink next)
{
    bool rendition = filter->held[filter->heldCount - 1] == RENDITION_FINAL;
    bool clear = filter->heldCount == sizeof CLEAR_SCREEN - 1 &&
                 memcmp(filter->held, CLEAR_SCREEN, filter->heldCount) == 0;
    if (filter->dropAll || (rendition && filter->dropRenditions))
        filter->heldCount = 0;
    else
        hand_on_held(filter, next);
    if (clear && filter->homeAfterClear && !filter->dropAll)
        put(next, CURSOR_HOME, sizeof CURSOR_HOME - 1);
}

/* One byte while a sequence is held; false when the byte ended the held
 * bytes as no sequence of ours, so that it is to be read as plain text. */
bool continue_sequence(EscapeFilter* filter, unsigned char c, TextSink next)
{
    bool afterEsc = filter->heldCount == 1;
    bool fits = filter->heldCount < ESCAPE_HELD_MAX;
    if (fits && (afterEsc ? c == '[' : is_parameter_or_intermediate(c) || is_final(c))) {
        filter->held[filter->heldCount++] = static_cast<char>(c);
        if (!afterEsc && is_final(c))
            finish_sequence(filter, next);
        return true;
    }
    hand_on_held(filter, next);
    return false;
}

}  // namespace

void escape_filter_write(EscapeFilter* filter, const char* bytes, size_t count, TextSink next)
{
    const char* end = bytes + count;
    while (bytes < end) {
        if (filter->heldCount > 0) {
            if (continue_sequence(filter, static_cast<unsigned char>(*bytes), next))
                bytes++;
            continue;
        }
        const char* esc = static_cast<const char*>(memchr(bytes, ESC, static_cast<size_t>(end - bytes)));
        const char* plainEnd = esc != nullptr ? esc : end;
        put(next, bytes, static_cast<size_t>(plainEnd - bytes));
        bytes = plainEnd;
        if (esc != nullptr) {
            filter->held[filter->heldCount++] = ESC;
            bytes++;
        }
    }
}

void escape_filter_finish(EscapeFilter* filter, TextSink next)
{
    hand_on_held(filter, next);
}

namespace {

/* Upper case of ASCII letters alone: the locale's own rules may differ. */
char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void chunk_hand_on(ConvertedChunk* chunk)
{
    put(chunk->next, chunk->bytes, chunk->used);
    chunk->used = 0;
}

void chunk_put(ConvertedChunk* chunk, const char* bytes, size_t count)
{
    if (sizeof chunk->bytes - chunk->used < count)
        chunk_hand_on(chunk);
    memcpy(chunk->bytes + chunk->used, bytes, count);
    chunk->used += count;
}

bool charset_is_cp932(const char* charset)
{
    static const char* const NAMES[] = {"CP932",     "SHIFT_JIS", "SHIFT-JIS",    "SJIS",
                                        "WINDOWS-31J", "MS_KANJI", "CSWINDOWS31J", "CSSHIFTJIS"};
    for (const char* name : NAMES) {
        size_t i = 0;
        while (name[i] != '\0' && ascii_upper(charset[i]) == name[i])
            i++;
        if (name[i] == '\0' && charset[i] == '\0')
            return true;
    }
    return false;
}

const char* terminal_charset(const char* localeCharset)
{
    static const char* const ASCII_NAMES[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII", ""};
    for (const char* name : ASCII_NAMES) {
        if (strcmp(localeCharset, name) == 0)
            return "UTF-8";
    }
    return localeCharset;
}

namespace {

void convert_stage(void* context, const char* bytes, size_t count)
{
    OutputChain* chain = static_cast<OutputChain*>(context);
    if (chain->converting)
        cp932_convert(&chain->converter, bytes, count, chain->raw);
    else
        put(chain->raw, bytes, count);
}

TextSink converter_sink(OutputChain* chain)
{
    return TextSink{convert_stage, chain};
}

}  // namespace

bool output_chain_start(OutputChain* chain, bool noColor, bool terminal, const char* charset,
                        TextSink raw)
{
    *chain = OutputChain{};
    chain->raw = raw;
    chain->escapes.dropRenditions = noColor;
    chain->escapes.homeAfterClear = terminal;
    chain->filtering = noColor || terminal;
    if (charset == nullptr || charset_is_cp932(charset))
        return true;
    chain->converting = cp932_converter_open(&chain->converter, charset);
    return chain->converting;
}

void output_chain_write(OutputChain* chain, const char* bytes, size_t count)
{
    if (chain->filtering)
        escape_filter_write(&chain->escapes, bytes, count, converter_sink(chain));
    else
        convert_stage(chain, bytes, count);
}

void output_chain_convert_into(OutputChain* chain, const char* charset)
{
    output_chain_finish(chain);
    if (chain->converting)
        cp932_converter_close(&chain->converter);
    chain->converting = cp932_converter_open(&chain->converter, charset);
}

void output_chain_finish(OutputChain* chain)
{
    if (chain->filtering)
        escape_filter_finish(&chain->escapes, converter_sink(chain));
    if (chain->converting)
        cp932_convert_finish(&chain->converter, chain->raw);
}

namespace {

const char END_OF_SWITCHES[] = "--";
const size_t SWITCH_PREFIX = 2;   /* "/n" or "-n" */

bool is_net_name_switch(const char* argument)
{
    return (argument[0] == '/' || argument[0] == '-') && argument[1] == 'n';
}

bool is_ascii(const char* text)
{
    for (; *text != '\0'; text++) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

/* The switch with its value in code page 932, or null when it stays. */
char* converted_net_name(const char* argument, const char* charset)
{
    const char* value = argument + SWITCH_PREFIX;
    if (is_ascii(value))
        return nullptr;
    size_t length = strlen(value);
    /* Every character takes one byte at least in any character set, and
     * two at most in code page 932. */
    size_t room = 2 * length;
    char* converted = static_cast<char*>(malloc(SWITCH_PREFIX + room + 1));
    size_t convertedLength = 0;
    if (converted == nullptr ||
        !cp932_from_charset(charset, value, length, converted + SWITCH_PREFIX, room, &convertedLength)) {
        free(converted);
        return nullptr;
    }
    memcpy(converted, argument, SWITCH_PREFIX);
    converted[SWITCH_PREFIX + convertedLength] = '\0';
    return converted;
}

}  // namespace

char** convert_net_name_arguments(int argc, char** argv, const char* charset)
{
    char** converted = nullptr;
    for (int i = 1; i < argc && strcmp(argv[i], END_OF_SWITCHES) != 0; i++) {
        if (!is_net_name_switch(argv[i]))
            continue;
        char* name = converted_net_name(argv[i], charset);
        if (name == nullptr)
            continue;
        if (converted == nullptr) {
            converted = static_cast<char**>(malloc((static_cast<size_t>(argc) + 1) * sizeof *converted));
            if (converted == nullptr) {
                free(name);
                return argv;
            }
            memcpy(converted, argv, (static_cast<size_t>(argc) + 1) * sizeof *converted);
        }
        converted[i] = name;
    }
    /* Kept for the whole run, as the arguments themselves are. */
    return converted != nullptr ? converted : argv;
}

namespace {

struct Into {
    char* at;
};

void put_into(void* context, const char* bytes, size_t count)
{
    Into* into = static_cast<Into*>(context);
    memcpy(into->at, bytes, count);
    into->at += count;
}

}  // namespace

void cp932_convert_finish(Cp932Converter* converter, TextSink next)
{
    if (!converter->hasPending)
        return;
    converter->hasPending = false;
    put(next, converter->replacement, converter->replacementLength);
}

size_t cp932_to_utf8(const char* text, size_t length, char* out)
{
    Into into{out};
    Cp932Converter converter;
    if (!cp932_converter_open(&converter, "UTF-8"))
        return 0;
    TextSink sink{put_into, &into};
    cp932_convert(&converter, text, length, sink);
    cp932_convert_finish(&converter, sink);
    cp932_converter_close(&converter);
    return static_cast<size_t>(into.at - out);
}
