/*
 * The remembered texts of Windows: each text made from the system's UTF-16
 * with the UTF-16 it came from, in one list kept for the run.
 */
#include "platform/windows_text.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

struct RememberedText {
    char* text;
    wchar_t* wide;
    RememberedText* next;
};

RememberedText* remembered;

/* wide in code page, in storage of its own; null when a character had no
 * form of its own there (lossy) or memory ran out. */
char* narrow_in(const wchar_t* wide, UINT codePage)
{
    /* The default character and best fit are asked of code page 932 only:
     * UTF-8 has a form for every character, and refuses both flags. */
    bool cp932 = codePage == CODE_PAGE_932;
    DWORD flags = cp932 ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL lossy = FALSE;
    BOOL* lossyAt = cp932 ? &lossy : nullptr;
    int bytes = WideCharToMultiByte(codePage, flags, wide, -1, nullptr, 0, nullptr, lossyAt);
    if (bytes <= 0 || lossy)
        return nullptr;
    char* text = static_cast<char*>(malloc(static_cast<size_t>(bytes)));
    if (text == nullptr)
        return nullptr;
    if (WideCharToMultiByte(codePage, flags, wide, -1, text, bytes, nullptr, lossyAt) != bytes || lossy) {
        free(text);
        return nullptr;
    }
    return text;
}

wchar_t* wide_copy(const wchar_t* wide, size_t units)
{
    wchar_t* copy = static_cast<wchar_t*>(malloc((units + 1) * sizeof(wchar_t)));
    if (copy != nullptr) {
        memcpy(copy, wide, units * sizeof(wchar_t));
        copy[units] = L'\0';
    }
    return copy;
}

char* remember(char* text, wchar_t* wide)
{
    RememberedText* entry = static_cast<RememberedText*>(malloc(sizeof *entry));
    if (text == nullptr || wide == nullptr || entry == nullptr) {
        free(text);
        free(wide);
        free(entry);
        return nullptr;
    }
    *entry = RememberedText{text, wide, remembered};
    remembered = entry;
    return text;
}

/* Where the value of a NAME=value text begins: after the first "=" that is
 * not its first character (Windows keeps entries such as "=C:=C:\"). */
template <typename Char>
const Char* value_of(const Char* entry, Char equals)
{
    if (entry[0] == Char{0})
        return nullptr;
    for (const Char* at = entry + 1; *at != Char{0}; at++) {
        if (*at == equals)
            return at + 1;
    }
    return nullptr;
}

}  // namespace

char* remembered_text(const wchar_t* wide)
{
    char* text = narrow_in(wide, CODE_PAGE_932);
    if (text == nullptr)
        text = narrow_in(wide, CP_UTF8);
    return remember(text, wide_copy(wide, wcslen(wide)));
}

const wchar_t* remembered_wide_text(const char* text)
{
    for (const RememberedText* entry = remembered; entry != nullptr; entry = entry->next) {
        if (entry->text == text)
            return entry->wide;
        /* "=" is a byte of its own in code page 932 and in UTF-8, never the
         * second byte of a character, so both texts have their first "=" at
         * the same character. */
        if (value_of(entry->text, '=') == text)
            return value_of(entry->wide, L'=');
    }
    return nullptr;
}

char* remembered_join(const char* text, const char* name)
{
    const wchar_t* known = remembered_wide_text(text);
    wchar_t* wideText = known != nullptr ? wide_copy(known, wcslen(known)) : wide_from_cp932(text);
    wchar_t* wideName = wide_from_cp932(name);
    char* joined = nullptr;
    wchar_t* wideJoined = nullptr;
    if (wideText != nullptr && wideName != nullptr) {
        size_t length = strlen(text);
        size_t nameLength = strlen(name);
        joined = static_cast<char*>(malloc(length + nameLength + 1));
        if (joined != nullptr) {
            memcpy(joined, text, length);
            memcpy(joined + length, name, nameLength + 1);
        }
        size_t units = wcslen(wideText);
        size_t nameUnits = wcslen(wideName);
        wideJoined = static_cast<wchar_t*>(malloc((units + nameUnits + 1) * sizeof(wchar_t)));
        if (wideJoined != nullptr) {
            memcpy(wideJoined, wideText, units * sizeof(wchar_t));
            memcpy(wideJoined + units, wideName, (nameUnits + 1) * sizeof(wchar_t));
        }
    }
    free(wideText);
    free(wideName);
    return remember(joined, wideJoined);
}

wchar_t* wide_from_cp932(const char* text)
{
    int units = MultiByteToWideChar(CODE_PAGE_932, 0, text, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    wchar_t* wide = static_cast<wchar_t*>(malloc(sizeof(wchar_t) * static_cast<size_t>(units)));
    if (wide == nullptr)
        return nullptr;
    MultiByteToWideChar(CODE_PAGE_932, 0, text, -1, wide, units);
    return wide;
}
