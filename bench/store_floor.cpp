/*
 * store_floor: the least work a stored-record loader can do.  Reads a file
 * once in large blocks and copies every line into its own 80-byte slot of
 * fresh memory, allocated in large blocks the way zavcalc allocates its
 * table (blocks that double up to 80 MiB, huge pages asked for).  Prints the
 * line count so the work cannot be optimised away.
 *
 * usage: store_floor FILE
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t SLOT = 80;
const size_t FIRST_BLOCK_SLOTS = 512;
const size_t LARGEST_BLOCK_SLOTS = size_t{1} << 20;
const size_t HUGE_PAGE = size_t{2} << 20;
const size_t READ_SIZE = size_t{128} << 10;

char* allocate(size_t bytes)
{
    if (bytes < HUGE_PAGE)
        return static_cast<char*>(malloc(bytes));
    void* block = nullptr;
    if (posix_memalign(&block, HUGE_PAGE, bytes) != 0)
        abort();
    madvise(block, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

struct Store {
    std::vector<char*> blocks;
    size_t blockSlots = 0, used = 0, count = 0;
    char* slot()
    {
        if (used == blockSlots) {
            blockSlots = blockSlots == 0 ? FIRST_BLOCK_SLOTS
                                         : (blockSlots * 2 > LARGEST_BLOCK_SLOTS ? LARGEST_BLOCK_SLOTS : blockSlots * 2);
            blocks.push_back(allocate(blockSlots * SLOT));
            used = 0;
        }
        return blocks.back() + used++ * SLOT;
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
