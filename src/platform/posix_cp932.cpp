/*
 * Code page 932 to and from other character sets with the C library's
 * iconv, on a POSIX system.  The conversion never stops: a byte that begins no character of
 * code page 932 becomes one replacement character and the next byte is read
 * afresh, and a character that the target lacks becomes one replacement.
 */
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "cp932.h"
#include "platform/cp932_convert.h"

namespace {

const char CP932[] = "CP932";
const char UTF8_REPLACEMENT[] = "\xEF\xBF\xBD";   /* U+FFFD */
const char ASCII_REPLACEMENT[] = "?";

iconv_t no_converter()
{
    return reinterpret_cast<iconv_t>(-1);
}

iconv_t handle(void* h)
{
    return static_cast<iconv_t>(h);
}

/* U+FFFD in the target charset, or "?" where it has none. */
void choose_replacement(Cp932Converter* converter, const char* charset)
{
    memcpy(converter->replacement, ASCII_REPLACEMENT, sizeof ASCII_REPLACEMENT - 1);
    converter->replacementLength = sizeof ASCII_REPLACEMENT - 1;
    iconv_t fromUtf8 = iconv_open(charset, "UTF-8");
    if (fromUtf8 == no_converter())
        return;
    char in[sizeof UTF8_REPLACEMENT];
    memcpy(in, UTF8_REPLACEMENT, sizeof in);
    char* from = in;
    size_t fromLeft = sizeof UTF8_REPLACEMENT - 1;
    char out[REPLACEMENT_MAX];
    char* to = out;
    size_t toLeft = sizeof out;
    if (iconv(fromUtf8, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) && fromLeft == 0 &&
        iconv(fromUtf8, nullptr, nullptr, &to, &toLeft) != static_cast<size_t>(-1)) {
        converter->replacementLength = sizeof out - toLeft;
        memcpy(converter->replacement, out, converter->replacementLength);
    }
    iconv_close(fromUtf8);
}

/* Whether the first width bytes at p are one character of code page 932. */
bool is_cp932_character(Cp932Converter* converter, const char* p, size_t width)
{
    char in[2];
    memcpy(in, p, width);
    char* from = in;
    size_t fromLeft = width;
    char out[8];
    char* to = out;
    size_t toLeft = sizeof out;
    iconv(handle(converter->toUtf8), nullptr, nullptr, nullptr, nullptr);
    return iconv(handle(converter->toUtf8), &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) &&
           fromLeft == 0;
}

}  // namespace

bool cp932_system_open(Cp932Converter* converter, const char* charset)
{
    iconv_t toTarget = iconv_open(charset, CP932);
    iconv_t toUtf8 = iconv_open("UTF-8", CP932);
    if (toTarget == no_converter() || toUtf8 == no_converter()) {
        if (toTarget != no_converter())
            iconv_close(toTarget);
        if (toUtf8 != no_converter())
            iconv_close(toUtf8);
        return false;
    }
    converter->toTarget = toTarget;
    converter->toUtf8 = toUtf8;
    choose_replacement(converter, charset);
    return true;
}

void cp932_converter_close(Cp932Converter* converter)
{
    if (converter->toTarget != nullptr)
        iconv_close(handle(converter->toTarget));
    if (converter->toUtf8 != nullptr)
        iconv_close(handle(converter->toUtf8));
    *converter = Cp932Converter{};
}

size_t cp932_convert_run(Cp932Converter* converter, const char* bytes, size_t count, ConvertedChunk* out)
{
    char* from = const_cast<char*>(bytes);
    size_t fromLeft = count;
    while (fromLeft > 0) {
        char* to = out->bytes + out->used;
        size_t toLeft = sizeof out->bytes - out->used;
        size_t done = iconv(handle(converter->toTarget), &from, &fromLeft, &to, &toLeft);
        int error = done == static_cast<size_t>(-1) ? errno : 0;
        out->used = sizeof out->bytes - toLeft;
        if (error == E2BIG || (error == 0 && fromLeft > 0)) {
            chunk_hand_on(out);
        } else if (error == EINVAL) {
            break;   /* a lead byte at the end: its trail comes with the next write */
        } else if (error != 0) {
            /* A character the target lacks counts once; a byte that begins
             * no character is replaced alone and the next is read afresh. */
            size_t width = fromLeft >= 2 && is_cp932_lead_byte(static_cast<unsigned char>(*from)) ? 2 : 1;
            if (width == 2 && !is_cp932_character(converter, from, 2))
                width = 1;
            chunk_put(out, converter->replacement, converter->replacementLength);
            from += width;
            fromLeft -= width;
            iconv(handle(converter->toTarget), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return fromLeft;
}

bool cp932_from_charset(const char* charset, const char* text, size_t length, char* out,
                        size_t outSize, size_t* outLength)
{
    iconv_t toCp932 = iconv_open(CP932, charset);
    if (toCp932 == no_converter())
        return false;
    char* from = const_cast<char*>(text);
    size_t fromLeft = length;
    char* to = out;
    size_t toLeft = outSize;
    bool whole = iconv(toCp932, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) &&
                 fromLeft == 0 && iconv(toCp932, nullptr, nullptr, &to, &toLeft) != static_cast<size_t>(-1);
    iconv_close(toCp932);
    *outLength = outSize - toLeft;
    return whole;
}
