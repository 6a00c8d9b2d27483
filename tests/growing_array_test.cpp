/* The room of a growing array, which every list and tally that grows
 * takes from the platform: doubled when full, and when it cannot be, the
 * array left whole. */
#include <gtest/gtest.h>

#include <cstdint>

#include "capture_memory.h"
#include "platform.h"

namespace {

constexpr uint64_t FIRST = 4;

TEST(GrowingArrayTest, RoomDoublesWhenFullAndKeepsTheItems)
{
    uint32_t* items = nullptr;
    uint64_t capacity = 0;
    uint64_t count = 0;
    for (; count < 9; count++) {
        ASSERT_TRUE(platform_room_for(&items, count, &capacity, FIRST));
        items[count] = static_cast<uint32_t>(count * 7);
    }
    EXPECT_EQ(capacity, 16u);   /* 4, 8, then 16 for the ninth */
    for (uint64_t i = 0; i < count; i++)
        EXPECT_EQ(items[i], i * 7);
    platform_free(items);
}

TEST(GrowingArrayTest, NoRoomLeavesTheArrayAsItWas)
{
    uint32_t* items = nullptr;
    uint64_t capacity = 0;
    ASSERT_TRUE(platform_room_for(&items, 0, &capacity, FIRST));
    for (uint32_t i = 0; i < FIRST; i++)
        items[i] = i + 1;
    uint32_t* before = items;
    struct Case {
        const char* name;
        long allocations;   /* below zero: memory does not run out */
        size_t size;        /* of an item */
    } cases[] = {
        {"memory runs out", 0, sizeof(uint32_t)},
        {"twice the items pass what a block holds", -1, SIZE_MAX / (2 * FIRST) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* block = items;
        capture_memory_runs_out_after(c.allocations);
        EXPECT_FALSE(platform_make_room(&block, FIRST, &capacity, c.size, FIRST));
        capture_memory_runs_out_after(-1);
        EXPECT_EQ(block, before);
        EXPECT_EQ(capacity, FIRST);
        for (uint32_t i = 0; i < FIRST; i++)
            EXPECT_EQ(items[i], i + 1);
    }
    platform_free(items);
}

}  // namespace
