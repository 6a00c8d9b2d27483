/*
 * The log file and large blocks of memory on Windows.  The log's name, in
 * code page 932 like every text of the program, is turned back into UTF-16
 * and opened with the wide call, so that names with Japanese characters
 * open whatever the machine's ANSI code page.  The file is read in binary
 * mode: the loader drops carriage returns and stops at Ctrl-Z itself.
 */
#include "platform.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

const UINT CODE_PAGE_932 = 932;

}  // namespace

int platform_open_log(const char* path)
{
    int units = MultiByteToWideChar(CODE_PAGE_932, 0, path, -1, nullptr, 0);
    if (units <= 0)
        return -1;
    wchar_t* wide = static_cast<wchar_t*>(malloc(sizeof(wchar_t) * static_cast<size_t>(units)));
    if (wide == nullptr)
        return -1;
    MultiByteToWideChar(CODE_PAGE_932, 0, path, -1, wide, units);
    int fd = _wopen(wide, _O_RDONLY | _O_BINARY);
    free(wide);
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

void* platform_allocate_large(size_t bytes)
{
    /* Committed pages are backed only when first touched. */
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void platform_free_large(void* block)
{
    VirtualFree(block, 0, MEM_RELEASE);
}
