/*
 * store_floor: the least work a stored-record loader can do.  Reads a file
 * once in large blocks and copies every line into its own 80-byte slot of
 * fresh memory, allocated in large blocks the way zavcalc allocates its
 * table.  Prints the line count so the work cannot be optimised away.
 *
 * usage: store_floor FILE
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t SLOT = 80;
const size_t BLOCK_SLOTS = size_t{1} << 16;
const size_t READ_SIZE = size_t{1} << 20;

struct Store {
    std::vector<char*> blocks;
    size_t count = 0;
    char* slot()
    {
        if (count % BLOCK_SLOTS == 0)
            blocks.push_back(static_cast<char*>(malloc(BLOCK_SLOTS * SLOT)));
        return blocks.back() + count % BLOCK_SLOTS * SLOT;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    static char buffer[READ_SIZE];
    Store store;
    char* slot = store.slot();
    size_t used = 0;
    ssize_t got;
    while ((got = read(fd, buffer, READ_SIZE)) > 0) {
        const char* at = buffer;
        const char* end = buffer + got;
        while (at < end) {
            const char* lf = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
            const char* stop = lf ? lf + 1 : end;
            size_t n = static_cast<size_t>(stop - at);
            if (n > SLOT - 1 - used)
                n = SLOT - 1 - used;
            memcpy(slot + used, at, n);
            used += n;
            if (lf == nullptr)
                break;
            slot[used] = '\0';
            store.count++;
            slot = store.slot();
            used = 0;
            at = lf + 1;
        }
    }
    printf("%zu\n", store.count + (used > 0));
    return 0;
}
