/*
 * The JSON writer: pieces of the object made in bounded buffers and written
 * whole, a row's members with their nested objects worked out from the
 * members' names, strings converted from code page 932 and escaped.
 */
#include "report/json_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "cp932.h"
#include "platform.h"

namespace {

constexpr size_t UTF8_PER_BYTE = 3;     /* the most UTF-8 bytes one code page 932 byte becomes */
constexpr size_t DEPTH_MAX = 4;         /* nested objects in a name, the member itself included */

template <typename Real>
size_t shortest_text(Real value, char* out)
{
    return static_cast<size_t>(std::to_chars(out, out + JSON_REAL_MAX, value).ptr - out);
}

/* A member's name cut at its dots. */
struct MemberPath {
    const char* parts[DEPTH_MAX];
    size_t lengths[DEPTH_MAX];
    size_t count;
};

/* The path's names, cut at its dots, after those split holds already. */
void split_into(MemberPath* split, const char* path)
{
    const char* part = path;
    for (const char* at = path;; at++) {
        if (*at != '.' && *at != '\0')
            continue;
        if (split->count < DEPTH_MAX) {
            split->parts[split->count] = part;
            split->lengths[split->count] = static_cast<size_t>(at - part);
            split->count++;
        }
        if (*at == '\0')
            return;
        part = at + 1;
    }
}

/* A part's full name, cut at its dots. */
MemberPath part_path(const MemberPart* part)
{
    MemberPath split{};
    if (part->parent[0] != '\0')
        split_into(&split, part->parent);
    split_into(&split, part->name);
    return split;
}

/* How many parent objects two members share. */
size_t shared_parents(const MemberPath* a, const MemberPath* b)
{
    size_t shared = 0;
    while (shared + 1 < a->count && shared + 1 < b->count && a->lengths[shared] == b->lengths[shared] &&
           memcmp(a->parts[shared], b->parts[shared], a->lengths[shared]) == 0)
        shared++;
    return shared;
}

/* The members of one row being put: the last one's parents are the
 * objects open. */
struct MembersPut {
    JsonText* text;
    MemberPath open;
    bool needsComma;   /* a member or object came before at this depth */
};

void put_key(MembersPut* put, const char* name, size_t length)
{
    if (put->needsComma)
        json_put_literal(put->text, ", ");
    json_put_literal(put->text, "\"");
    json_put(put->text, name, length);
    json_put_literal(put->text, "\": ");
}

void put_value(JsonText* text, const MemberValue* value, const void* row)
{
    char number[NUMBER_TEXT_MAX];
    switch (value->kind) {
    case VALUE_NULL:
        json_put_literal(text, "null");
        break;
    case VALUE_TEXT:
        json_put_string(text, value->text, value->length);
        break;
    case VALUE_DATE:
        json_put_literal(text, "\"");
        json_put(text, number, number_text(value, number));
        json_put_literal(text, "\"");
        break;
    case VALUE_LIST:
        value->list(row, text);
        break;
    default:
        json_put(text, number, number_text(value, number));
        break;
    }
}

/* Closes the objects open below depth from, down to depth to. */
void close_objects(MembersPut* put, size_t from, size_t to)
{
    for (size_t depth = from; depth > to; depth--)
        json_put_literal(put->text, "}");
}

/* One member of the row, after closing the objects it is not in and
 * opening those of its name it is the first in; a missing one is left
 * out. */
void put_part(void* context, const MemberPart* part, const void* row)
{
    MembersPut* put = static_cast<MembersPut*>(context);
    if (part->value->kind == VALUE_MISSING)
        return;
    MemberPath path = part_path(part);
    size_t shared = put->open.count > 0 ? shared_parents(&put->open, &path) : 0;
    close_objects(put, put->open.count > 0 ? put->open.count - 1 : 0, shared);
    for (size_t depth = shared; depth + 1 < path.count; depth++) {
        put_key(put, path.parts[depth], path.lengths[depth]);
        json_put_literal(put->text, "{");
        put->needsComma = false;
    }
    put_key(put, path.parts[path.count - 1], path.lengths[path.count - 1]);
    put_value(put->text, part->value, row);
    put->needsComma = true;
    put->open = path;
}

}  // namespace

size_t json_real(double value, char* out)
{
    return shortest_text(value, out);
}

size_t json_real(float value, char* out)
{
    return shortest_text(value, out);
}

/* Converted to UTF-8 first, since a second byte of a double-byte character
 * can be a backslash, then escaped where JSON asks (in UTF-8 no byte of a
 * longer character is below 0x80), and DEL as well, so that no control
 * byte of a log reaches a terminal that shows the object. */
size_t json_string(const char* text, size_t length, char* out)
{
    char utf8[JSON_TEXT_MAX * UTF8_PER_BYTE];
    if (length > JSON_TEXT_MAX)
        length = JSON_TEXT_MAX;   /* cannot happen: records and names are shorter */
    size_t utf8Length = platform_text_to_utf8(text, length, utf8);
    size_t used = 0;
    out[used++] = '"';
    for (size_t i = 0; i < utf8Length; i++) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out[used++] = '\\';
            out[used++] = static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            snprintf(out + used, JSON_ESCAPED_PER_BYTE + 1, "\\u%04x", c);
            used += JSON_ESCAPED_PER_BYTE;
        } else {
            out[used++] = utf8[i];
        }
    }
    out[used++] = '"';
    return used;
}

void json_put(JsonText* text, const char* bytes, size_t count)
{
    if (count > text->room - text->used)
        count = text->room - text->used;   /* the makers' rooms are bounds */
    memcpy(text->bytes + text->used, bytes, count);
    text->used += count;
}

void json_put_literal(JsonText* text, const char* literal)
{
    json_put(text, literal, strlen(literal));
}

void json_put_string(JsonText* text, const char* bytes, size_t length)
{
    char quoted[JSON_STRING_MAX];
    json_put(text, quoted, json_string(bytes, length, quoted));
}

void json_put_members(JsonText* text, const RowKind* kind, const void* row)
{
    MembersPut put{text, MemberPath{}, false};
    each_member_part(kind, row, put_part, &put);
    close_objects(&put, put.open.count > 0 ? put.open.count - 1 : 0, 0);
}

void json_write(const JsonText* text)
{
    platform_write_utf8(text->bytes, text->used);
}

void json_write_literal(const char* literal)
{
    platform_write_utf8(literal, strlen(literal));
}

void json_write_object(const char* lead, const RowKind* kind, const void* row, const char* tail)
{
    char piece[JSON_ELEMENT_MAX];
    JsonText text{piece, sizeof piece, 0};
    json_put_literal(&text, lead);
    json_put_literal(&text, "{");
    json_put_members(&text, kind, row);
    json_put_literal(&text, "}");
    json_put_literal(&text, tail);
    json_write(&text);
}

void json_write_name(const char* name)
{
    json_write_literal("\"");
    size_t length = strlen(name);
    size_t at = 0;
    while (at < length) {
        size_t piece = 0;
        while (at + piece < length) {
            size_t bytes = cp932_character_bytes(name + at + piece, length - at - piece);
            if (piece + bytes > JSON_TEXT_MAX)
                break;
            piece += bytes;
        }
        char quoted[JSON_STRING_MAX];
        size_t used = json_string(name + at, piece, quoted);
        platform_write_utf8(quoted + 1, used - 2);   /* without the quotes of each piece */
        at += piece;
    }
    json_write_literal("\"");
}
