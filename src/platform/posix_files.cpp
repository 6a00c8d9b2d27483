/*
 * The log file on a POSIX system, and its path in a directory.
 */
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char* joined_path;   /* the last path made by platform_path_in */

}  // namespace

const char* platform_path_in(const char* directory, const char* fileName)
{
    size_t length = strlen(directory);
    size_t nameLength = strlen(fileName);
    free(joined_path);
    joined_path = static_cast<char*>(malloc(length + nameLength + 1));
    if (joined_path != nullptr) {
        memcpy(joined_path, directory, length);
        memcpy(joined_path + length, fileName, nameLength + 1);
    }
    return joined_path;
}

int platform_open_log(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

long long platform_read_log(int log, char* bytes, size_t count)
{
    for (;;) {
        ssize_t got = read(log, bytes, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void platform_close_log(int log)
{
    close(log);
}
