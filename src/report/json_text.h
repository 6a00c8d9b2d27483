/*
 * The one writer of the figures for scripts in JSON: each piece of the
 * object is made in a buffer whose bound its maker knows, then written to
 * standard output whole, in UTF-8.  A row's members (members.h) are put
 * as an object's, strings from code page 932, reals in their shortest
 * form.
 */
#ifndef ZAVCALC_REPORT_JSON_TEXT_H
#define ZAVCALC_REPORT_JSON_TEXT_H

#include <cstddef>

#include "log_record.h"
#include "report/members.h"
#include "run_options.h"

/* A real as the object writes every one: the shortest text that reads back
 * to the same value of its type.  Gives its length; out takes
 * JSON_REAL_MAX bytes. */
constexpr size_t JSON_REAL_MAX = 64;
size_t json_real(double value, char* out);
size_t json_real(float value, char* out);

/* The longest text json_string takes, and the room its result needs: a
 * byte can become an escape "\u00XX", and the quotes. */
constexpr size_t JSON_ESCAPED_PER_BYTE = 6;
constexpr size_t JSON_TEXT_MAX = LOG_TEXT_MAX > NET_NAME_MAX ? LOG_TEXT_MAX : NET_NAME_MAX;
constexpr size_t JSON_STRING_MAX = JSON_TEXT_MAX * JSON_ESCAPED_PER_BYTE + 2;

/* Code page 932 text as a quoted JSON string in UTF-8: a byte that begins
 * no character is one U+FFFD.  Gives the length written into out. */
size_t json_string(const char* text, size_t length, char* out);

/* Room for every key and figure of one element of an array, or of one
 * small object. */
constexpr size_t JSON_ELEMENT_MAX = 512 + JSON_STRING_MAX;

/* A piece of the object being made in bytes, which has room for room.
 * What passes the room is cut: each maker's room is a bound. */
struct JsonText {
    char* bytes;
    size_t room;
    size_t used;
};

void json_put(JsonText* text, const char* bytes, size_t count);
void json_put_literal(JsonText* text, const char* literal);
/* json_string's quoted string of the code page 932 bytes. */
void json_put_string(JsonText* text, const char* bytes, size_t length);
/* A row's members, without the braces of its object: each nested object
 * opened and closed where the names' parents change, a member missing
 * from the row left out. */
void json_put_members(JsonText* text, const RowKind* kind, const void* row);

/* The piece made, to standard output. */
void json_write(const JsonText* text);
void json_write_literal(const char* literal);
/* lead, the row's members in braces, then tail, written at once. */
void json_write_object(const char* lead, const RowKind* kind, const void* row, const char* tail);
/* A name of any length (a log's, as given) as a JSON string, written in
 * pieces that each end on a character's last byte. */
void json_write_name(const char* name);

#endif
