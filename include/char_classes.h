/*
 * The character classes that the switches and the log's fields are read
 * by: only ASCII bytes belong to them, so a byte of a double-byte
 * character is never a digit or white space, whatever the locale.
 */
#ifndef ZAVCALC_CHAR_CLASSES_H
#define ZAVCALC_CHAR_CLASSES_H

/* "0" to "9" only. */
inline bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

/* The codes 9 to 13 and the space. */
inline bool is_white_space(unsigned char c)
{
    return (c >= 9 && c <= 13) || c == ' ';
}

#endif
