/*
 * The log file on Windows.  The log's name is
 * opened with the wide call from the UTF-16 text that the system gave for
 * it (an argument, or ZAVADUV joined to the file name), so that any name
 * opens whatever the machine's ANSI code page; a name the program made
 * itself is turned into UTF-16 from code page 932.  The file is read in binary
 * mode: the loader drops carriage returns and stops at Ctrl-Z itself.
 *
 * The command prompt expands no wildcard, so a log argument that holds "*"
 * or "?" is expanded here, to the files of its folder that match it, each
 * remembered with its UTF-16 name as an argument is.
 */
#include "platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/log_files.h"
#include "platform/windows_text.h"

namespace {

/* FILETIME counts 100-nanosecond steps from 1601; the facts count seconds from 1970. */
constexpr uint64_t FILETIME_STEPS_PER_SECOND = 10000000;
constexpr uint64_t FILETIME_SECONDS_BEFORE_1970 = 11644473600;
constexpr uint32_t NANOSECONDS_PER_FILETIME_STEP = 100;

/* The name's UTF-16 text: the one the system gave, or one made from code
 * page 932 (into *made, which the caller frees). */
const wchar_t* wide_name(const char* name, wchar_t** made)
{
    const wchar_t* given = remembered_wide_text(name);
    *made = given == nullptr ? wide_from_cp932(name) : nullptr;
    return given != nullptr ? given : *made;
}

/* Why _wopen refused the path: a folder is refused as a file that may not
 * be read, so its attributes tell the two apart. */
int open_failure(const wchar_t* wide, int error)
{
    if (error == ENOENT)
        return LOG_OPEN_MISSING;
    if (error != EACCES)
        return LOG_OPEN_FAILED;
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return LOG_OPEN_FOLDER;
    return LOG_OPEN_NO_PERMISSION;
}

}  // namespace

const char* platform_path_in(const char* directory, const char* fileName)
{
    return remembered_join(directory, fileName);
}

bool platform_ends_in_separator(const char* directory)
{
    /* Judged on the UTF-16 text where there is one: a code page 932 text
     * may end in a double-byte character whose second byte is a backslash. */
    wchar_t* converted = nullptr;
    const wchar_t* wide = wide_name(directory, &converted);
    size_t length = wide != nullptr ? wcslen(wide) : 0;
    bool ends = length > 0 && (wide[length - 1] == L'\\' || wide[length - 1] == L'/');
    free(converted);
    return ends;
}

int system_open_file(const char* path)
{
    wchar_t* converted = nullptr;
    const wchar_t* wide = wide_name(path, &converted);
    if (wide == nullptr)
        return LOG_OPEN_FAILED;
    int fd = _wopen(wide, _O_RDONLY | _O_BINARY);
    int failure = fd < 0 ? open_failure(wide, errno) : 0;
    free(converted);
    if (fd < 0)
        return failure;
    struct _stat64 info;
    bool fileKnown = _fstat64(fd, &info) == 0;
    if (!fileKnown || (info.st_mode & _S_IFDIR) != 0) {
        _close(fd);
        return fileKnown ? LOG_OPEN_FOLDER : LOG_OPEN_FAILED;
    }
    return fd;
}

int system_standard_input()
{
    int fd = _dup(0);
    if (fd >= 0)
        _setmode(fd, _O_BINARY);
    return fd;
}

long long system_read_file(int file, char* bytes, size_t count)
{
    unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
    int got = _read(file, bytes, chunk);
    /* The C library remembers the end of a file once a read has met it,
     * and meets it again at once on every later read; a seek forgets it,
     * so that a log read on after it has grown gives its new bytes. */
    if (got == 0)
        _lseeki64(file, 0, SEEK_CUR);
    return got;
}

void system_close_file(int file)
{
    _close(file);
}

bool system_file_facts(int file, LogFacts* facts)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return false;
    facts->volume = info.dwVolumeSerialNumber;
    facts->fileIndex = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    uint64_t steps = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    facts->modifiedSeconds = static_cast<int64_t>(steps / FILETIME_STEPS_PER_SECOND) -
                             static_cast<int64_t>(FILETIME_SECONDS_BEFORE_1970);
    facts->modifiedNanoseconds = static_cast<uint32_t>(steps % FILETIME_STEPS_PER_SECOND) * NANOSECONDS_PER_FILETIME_STEP;
    facts->size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    facts->links = info.nNumberOfLinks;
    return true;
}

bool platform_log_facts_at(const char* path, LogFacts* facts)
{
    int file = system_open_file(path);
    if (file < 0)
        return false;
    bool known = system_file_facts(file, facts);
    system_close_file(file);
    return known;
}

namespace {

/* The matches of one wildcard, gathered to be handed out in name order. */
struct Matches {
    wchar_t** paths;
    size_t count;
    size_t room;
};

bool add_match(Matches* matches, const wchar_t* folder, size_t folderUnits, const wchar_t* name)
{
    if (matches->count == matches->room) {
        size_t room = matches->room == 0 ? 16 : matches->room * 2;
        void* grown = realloc(matches->paths, room * sizeof *matches->paths);
        if (grown == nullptr)
            return false;
        matches->paths = static_cast<wchar_t**>(grown);
        matches->room = room;
    }
    size_t nameUnits = wcslen(name);
    wchar_t* path = static_cast<wchar_t*>(malloc((folderUnits + nameUnits + 1) * sizeof(wchar_t)));
    if (path == nullptr)
        return false;
    wmemcpy(path, folder, folderUnits);
    wmemcpy(path + folderUnits, name, nameUnits + 1);
    matches->paths[matches->count++] = path;
    return true;
}

int by_name(const void* left, const void* right)
{
    return _wcsicmp(*static_cast<wchar_t* const*>(left), *static_cast<wchar_t* const*>(right));
}

/* The folder part of a pattern: up to its last separator or drive colon. */
size_t folder_units(const wchar_t* pattern)
{
    size_t units = 0;
    for (size_t i = 0; pattern[i] != L'\0'; i++) {
        if (pattern[i] == L'\\' || pattern[i] == L'/' || pattern[i] == L':')
            units = i + 1;
    }
    return units;
}

void find_matches(const wchar_t* pattern, Matches* matches)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    size_t folderLength = folder_units(pattern);
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;   /* the files that match, never a folder */
        if (!add_match(matches, pattern, folderLength, found.cFileName))
            break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

size_t platform_log_names(const char* argument, bool (*take)(void* context, const char* name), void* context)
{
    wchar_t* converted = nullptr;
    const wchar_t* wide = wide_name(argument, &converted);
    if (wide == nullptr || wcspbrk(wide, L"*?") == nullptr) {
        free(converted);
        take(context, argument);
        return 1;
    }
    Matches matches{nullptr, 0, 0};
    find_matches(wide, &matches);
    free(converted);
    qsort(matches.paths, matches.count, sizeof *matches.paths, by_name);
    size_t handed = 0;
    bool going = true;
    for (size_t i = 0; i < matches.count; i++) {
        char* name = going ? remembered_text(matches.paths[i]) : nullptr;
        /* remembered_text keeps a copy of the UTF-16 name of its own */
        free(matches.paths[i]);
        if (name != nullptr) {
            handed++;
            going = take(context, name);
        }
    }
    free(matches.paths);
    return handed;
}
