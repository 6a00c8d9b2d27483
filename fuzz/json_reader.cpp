/*
 * The JSON reader of the fuzz target, by the grammar of RFC 8259.
 */
#include "json_reader.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The outermost value is read at depth 0, so seventeen nested brackets pass and an eighteenth is
// refused. The limit bounds the recursion between read_json_value and read_members, and with it
// the stack used.
constexpr int DEEPEST = 16;   /* the program's objects nest three deep */

void skip_space(const char*& at, const char* end)
{
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
        at++;
}

// The length is compared first so that memcmp stays within the text. Nothing after the word is
// looked at: "truex" matches here and leaves the x for the caller to refuse.
bool read_literal(const char*& at, const char* end, const char* word)
{
    size_t length = strlen(word);
    if (static_cast<size_t>(end - at) < length || memcmp(at, word, length) != 0)
        return false;
    at += length;
    return true;
}

bool is_digit_at(const char* at, const char* end)
{
    return at < end && isdigit(static_cast<unsigned char>(*at));
}

void skip_digits(const char*& at, const char* end)
{
    while (is_digit_at(at, end))
        at++;
}

// Escapes are checked but not decoded, and bytes from 0x80 up pass without a UTF-8 check. *text is
// set only on success.
bool read_string(const char*& at, const char* end, std::string* text)
{
    if (at == end || *at++ != '"')
        return false;
    const char* start = at;
    while (at < end) {
        unsigned char c = static_cast<unsigned char>(*at++);
        if (c == '"') {
            // at is already past the closing quote, hence the 1 taken off: for "ab" it stands 3
            // past start and 2 bytes are kept.
            text->assign(start, static_cast<size_t>(at - 1 - start));
            return true;
        }
        if (c < 0x20)
            return false;
        // The escaped byte is consumed here, so that \" does not end the string.
        if (c == '\\') {
            if (at == end)
                return false;
            char e = *at++;
            if (e == 'u') {
                for (int i = 0; i < 4; i++, at++) {
                    if (at == end || !isxdigit(static_cast<unsigned char>(*at)))
                        return false;
                }
            } else if (e == '\0' || !strchr("\"\\/bfnrt", e)) {
                // strchr also finds the zero that ends its list, so a zero byte after a backslash
                // needs its own test.
                return false;
            }
        }
    }
    return false;
}

bool read_number(const char*& at, const char* end, std::string* text)
{
    const char* start = at;
    if (at < end && *at == '-')
        at++;
    // No digit may follow a leading zero: "012" yields "0" and leaves "12", which the caller
    // refuses.
    if (at < end && *at == '0') {
        at++;
    } else {
        if (!is_digit_at(at, end))
            return false;
        skip_digits(at, end);
    }
    if (at < end && *at == '.') {
        at++;
        if (!is_digit_at(at, end))
            return false;
        skip_digits(at, end);
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        at++;
        if (at < end && (*at == '+' || *at == '-'))
            at++;
        if (!is_digit_at(at, end))
            return false;
        skip_digits(at, end);
    }
    text->assign(start, static_cast<size_t>(at - start));
    return true;
}

bool read_members(const char*& at, const char* end, char close, int depth, JsonValue* value)
{
    bool keyed = close == '}';
    at++;
    skip_space(at, end);
    // An empty list is accepted only here, before the first item. After a comma another item must
    // follow, so "[1,]" fails.
    if (at < end && *at == close) {
        at++;
        return true;
    }
    for (;;) {
        skip_space(at, end);
        std::string key;
        if (keyed) {
            if (!read_string(at, end, &key))
                return false;
            skip_space(at, end);
            if (at == end || *at++ != ':')
                return false;
        }
        JsonValue item;
        if (!read_json_value(at, end, depth + 1, &item))
            return false;
        if (keyed)
            value->members.emplace_back(key, std::move(item));
        else
            value->items.push_back(std::move(item));
        skip_space(at, end);
        if (at == end)
            return false;
        char c = *at++;
        if (c == close)
            return true;
        if (c != ',')
            return false;
    }
}

}  // namespace

// On failure at may have moved and *value may be partly filled, so neither is to be used.
bool read_json_value(const char*& at, const char* end, int depth, JsonValue* value)
{
    skip_space(at, end);
    if (at == end || depth > DEEPEST)
        return false;
    switch (*at) {
    case '{': value->kind = JsonKind::Object; return read_members(at, end, '}', depth, value);
    case '[': value->kind = JsonKind::Array; return read_members(at, end, ']', depth, value);
    case '"': value->kind = JsonKind::String; return read_string(at, end, &value->text);
    case 't': value->kind = JsonKind::True; return read_literal(at, end, "true");
    case 'f': value->kind = JsonKind::False; return read_literal(at, end, "false");
    case 'n': value->kind = JsonKind::Null; return read_literal(at, end, "null");
    // Any other byte lands here, and read_number refuses it unless it is a minus sign or a digit.
    default: value->kind = JsonKind::Number; return read_number(at, end, &value->text);
    }
}

// With a repeated key the first one wins. The result points into object and lasts only as long as
// its members stay unchanged.
const JsonValue* json_member(const JsonValue& object, const char* key)
{
    for (const auto& member : object.members) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

// Null is accepted, so a json_member result can be passed straight in. "1.0" and "1e3" are
// refused, though whole in value.
bool json_integer(const JsonValue* value, int64_t* out)
{
    if (value == nullptr || value->kind != JsonKind::Number ||
        value->text.find_first_of(".eE") != std::string::npos)
        return false;
    // strtoll reports overflow through errno but never clears it, so an old error would look like
    // a failure.
    errno = 0;
    char* stop = nullptr;
    long long number = strtoll(value->text.c_str(), &stop, 10);
    if (errno != 0 || *stop != '\0')
        return false;
    *out = number;
    return true;
}
