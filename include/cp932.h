/*
 * The rules of code page 932 that the program itself needs: which bytes
 * begin a double-byte character, which may end one, whether bytes are
 * code page 932 text by its shape, and how a log's text is shown.
 */
#ifndef ZAVCALC_CP932_H
#define ZAVCALC_CP932_H

#include <cstddef>

inline bool is_cp932_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

inline bool is_cp932_trail_byte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

/* A single-byte character: ASCII or half-width katakana. */
inline bool is_cp932_single_byte(unsigned char c)
{
    return c <= 0x7F || (c >= 0xA1 && c <= 0xDF);
}

/* Whether text is a row of whole characters: single bytes, and lead bytes
 * each followed by a trail byte. */
inline bool is_cp932_text(const char* text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (is_cp932_lead_byte(c)) {
            if (i + 1 >= length || !is_cp932_trail_byte(static_cast<unsigned char>(text[i + 1])))
                return false;
            i++;
        } else if (!is_cp932_single_byte(c)) {
            return false;
        }
    }
    return true;
}

/* Whether a character begins at text: two bytes for a lead byte with a
 * trail byte after it, else one. */
inline size_t cp932_character_bytes(const char* text, size_t length)
{
    return length >= 2 && is_cp932_lead_byte(static_cast<unsigned char>(text[0])) &&
                   is_cp932_trail_byte(static_cast<unsigned char>(text[1]))
               ? 2
               : 1;
}

/* A log's text as the screen may get it: every control byte as "?",
 * whatever byte comes before it, since no trail byte is one and a byte
 * that ends no character is shown alone.  So an escape sequence or a bell
 * in a log never reaches the terminal, nor a line feed, a tab or a
 * backspace that would move the columns.  out takes length bytes. */
constexpr char SHOWN_CONTROL_BYTE = '?';
inline void copy_shown_text(const char* text, size_t length, char* out)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = c < 0x20 || c == 0x7f ? SHOWN_CONTROL_BYTE : text[i];
    }
}

#endif
