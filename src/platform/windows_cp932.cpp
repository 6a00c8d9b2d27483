/*
 * Code page 932 to UTF-16 or UTF-8 with the system's own tables, for
 * Windows, where the C library has no iconv.  The rule is the one of the
 * POSIX converter: a byte that begins no character of code page 932 becomes
 * one replacement character (U+FFFD) and the next byte is read afresh.  The
 * single bytes that Windows maps although code page 932 leaves them free
 * (0x80, 0xA0, 0xFD to 0xFF) count as no character, as they do elsewhere.
 */
#include <cstdlib>
#include <cstring>
#include <windows.h>

#include "cp932.h"
#include "platform/cp932_convert.h"
#include "platform/windows_text.h"

namespace {

const wchar_t REPLACEMENT = 0xFFFD;

enum Target { TARGET_UTF16LE = 1, TARGET_UTF8 = 2 };

bool is_single_character(unsigned char c)
{
    return c < 0x80 || (c >= 0xA1 && c <= 0xDF);
}

/* The character of the width bytes at p, or false when they are none. */
bool to_wide(const char* p, int width, wchar_t* character)
{
    if (width == 1 && !is_single_character(static_cast<unsigned char>(*p)))
        return false;
    wchar_t out[2];
    if (MultiByteToWideChar(CODE_PAGE_932, MB_ERR_INVALID_CHARS, p, width, out, 2) != 1)
        return false;
    *character = out[0];
    return true;
}

/* One UTF-16 unit in the target, into bytes (room for 3): how many bytes.
 * No character of code page 932 lies beyond the first 65,536. */
size_t encode(unsigned target, wchar_t c, char* bytes)
{
    unsigned value = static_cast<unsigned>(c);
    if (target == TARGET_UTF16LE) {
        bytes[0] = static_cast<char>(value & 0xFF);
        bytes[1] = static_cast<char>(value >> 8);
        return 2;
    }
    if (value < 0x80) {
        bytes[0] = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (value >> 6));
        bytes[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<char>(0xE0 | (value >> 12));
    bytes[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (value & 0x3F));
    return 3;
}

void put_character(ConvertedChunk* out, unsigned target, wchar_t c)
{
    char bytes[3];
    chunk_put(out, bytes, encode(target, c, bytes));
}

/* The character at p (with count bytes left): how many bytes it took. */
size_t convert_one(const char* p, size_t count, unsigned target, ConvertedChunk* out)
{
    wchar_t c;
    if (is_cp932_lead_byte(static_cast<unsigned char>(*p)) && count >= 2 && to_wide(p, 2, &c)) {
        put_character(out, target, c);
        return 2;
    }
    put_character(out, target, to_wide(p, 1, &c) ? c : REPLACEMENT);
    return 1;
}

}  // namespace

bool cp932_system_open(Cp932Converter* converter, const char* charset)
{
    if (strcmp(charset, "UTF-16LE") == 0)
        converter->target = TARGET_UTF16LE;
    else if (strcmp(charset, "UTF-8") == 0)
        converter->target = TARGET_UTF8;
    else
        return false;
    converter->replacementLength = encode(converter->target, REPLACEMENT, converter->replacement);
    return true;
}

void cp932_converter_close(Cp932Converter* converter)
{
    *converter = Cp932Converter{};
}

size_t cp932_convert_run(Cp932Converter* converter, const char* bytes, size_t count, ConvertedChunk* out)
{
    while (count > 0) {
        if (count == 1 && is_cp932_lead_byte(static_cast<unsigned char>(*bytes)))
            return 1;   /* its trail comes with the next write */
        size_t used = convert_one(bytes, count, converter->target, out);
        bytes += used;
        count -= used;
    }
    return 0;
}

bool cp932_from_charset(const char* charset, const char* text, size_t length, char* out, size_t outSize,
                        size_t* outLength)
{
    *outLength = 0;
    if (strcmp(charset, "UTF-8") != 0 || length == 0)
        return length == 0;
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0)
        return false;
    wchar_t* wide = static_cast<wchar_t*>(malloc(sizeof(wchar_t) * static_cast<size_t>(units)));
    if (wide == nullptr)
        return false;
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), wide, units);
    BOOL lossy = FALSE;
    int bytes = WideCharToMultiByte(CODE_PAGE_932, WC_NO_BEST_FIT_CHARS, wide, units, out, static_cast<int>(outSize),
                                    nullptr, &lossy);
    free(wide);
    if (bytes <= 0 || lossy)
        return false;
    *outLength = static_cast<size_t>(bytes);
    return true;
}
