/*
 * The log file on Windows.  The log's name is
 * opened with the wide call from the UTF-16 text that the system gave for
 * it (an argument, or ZAVADUV joined to the file name), so that any name
 * opens whatever the machine's ANSI code page; a name the program made
 * itself is turned into UTF-16 from code page 932.  The file is read in binary
 * mode: the loader drops carriage returns and stops at Ctrl-Z itself.
 */
#include "platform.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/windows_text.h"

const char* platform_path_in(const char* directory, const char* fileName)
{
    return remembered_join(directory, fileName);
}

int platform_open_log(const char* path)
{
    const wchar_t* given = remembered_wide_text(path);
    wchar_t* converted = given == nullptr ? wide_from_cp932(path) : nullptr;
    const wchar_t* wide = given != nullptr ? given : converted;
    if (wide == nullptr)
        return -1;
    int fd = _wopen(wide, _O_RDONLY | _O_BINARY);
    free(converted);
    if (fd < 0)
        return -1;
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFDIR) != 0) {
        _close(fd);
        return -1;
    }
    return fd;
}

long long platform_read_log(int log, char* bytes, size_t count)
{
    unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
    return _read(log, bytes, chunk);
}

void platform_close_log(int log)
{
    _close(log);
}
