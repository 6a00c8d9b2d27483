/*
 * The log file on a POSIX system, its path in a directory, and what the
 * system tells of it.
 */
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log_files.h"

namespace {

char* joined_path;   /* the last path made by platform_path_in */

/* The first descriptor a copy of standard input may take: never 0 to 2,
 * so that closing the copy frees none of the standard streams. */
constexpr int FIRST_FREE_DESCRIPTOR = 3;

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

bool platform_ends_in_separator(const char* directory)
{
    size_t length = strlen(directory);
    return length > 0 && directory[length - 1] == '/';
}

int system_open_file(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return LOG_OPEN_MISSING;
        return errno == EACCES || errno == EPERM ? LOG_OPEN_NO_PERMISSION : LOG_OPEN_FAILED;
    }
    struct stat info;
    bool fileKnown = fstat(fd, &info) == 0;
    if (!fileKnown || S_ISDIR(info.st_mode)) {
        close(fd);
        return fileKnown ? LOG_OPEN_FOLDER : LOG_OPEN_FAILED;
    }
    return fd;
}

int system_standard_input()
{
    return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, FIRST_FREE_DESCRIPTOR);
}

long long system_read_file(int file, char* bytes, size_t count)
{
    for (;;) {
        ssize_t got = read(file, bytes, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void system_close_file(int file)
{
    close(file);
}

namespace {

void facts_of(const struct stat& info, LogFacts* facts)
{
    facts->volume = static_cast<uint64_t>(info.st_dev);
    facts->fileIndex = static_cast<uint64_t>(info.st_ino);
    facts->modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    facts->modifiedNanoseconds = static_cast<uint32_t>(info.st_mtim.tv_nsec);
    facts->size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    facts->links = static_cast<uint32_t>(info.st_nlink);
}

}  // namespace

bool system_file_facts(int file, LogFacts* facts)
{
    struct stat info;
    if (fstat(file, &info) != 0)
        return false;
    facts_of(info, facts);
    return true;
}

bool platform_log_facts_at(const char* path, LogFacts* facts)
{
    struct stat info;
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode) || access(path, R_OK) != 0)
        return false;
    facts_of(info, facts);
    return true;
}

size_t platform_log_names(const char* argument, bool (*take)(void* context, const char* name), void* context)
{
    /* The shell has expanded any wildcard already. */
    take(context, argument);
    return 1;
}
