/*
 * The one rule of code page 932 that the program itself needs: which bytes
 * begin a double-byte character.
 */
#ifndef ZAVCALC_CP932_H
#define ZAVCALC_CP932_H

inline bool is_cp932_lead_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

#endif
