/*
 * A small JSON reader for the fuzz target: checks a text against the
 * grammar of RFC 8259 and keeps its values, so that the target can compare
 * the figures of one object with one another.  Numbers and strings are kept
 * as they are written (a string without its quotes, escapes unread).
 */
#ifndef ZAVCALC_FUZZ_JSON_READER_H
#define ZAVCALC_FUZZ_JSON_READER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class JsonKind { Null, False, True, Number, String, Array, Object };

struct JsonValue {
    JsonKind kind = JsonKind::Null;
    std::string text;                                      /* a number or a string */
    std::vector<JsonValue> items;                          /* an array */
    std::vector<std::pair<std::string, JsonValue>> members;   /* an object, in order */
};

/* Reads one value from at, skipping white space before it; advances at
 * past it.  False when the text breaks the grammar or nests too deep. */
bool read_json_value(const char*& at, const char* end, int depth, JsonValue* value);

/* The member of an object by its key, or null. */
const JsonValue* json_member(const JsonValue& object, const char* key);

/* A number written as a whole one, within 64 bits, into *out. */
bool json_integer(const JsonValue* value, int64_t* out);

#endif
