// The runtime heap's rules for empty blocks.
#include "runtime/sm_heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RuntimeHeap, SizeZeroGivesNoBlockAndReallocKeepsContents) {
    EXPECT_EQ(nullptr, SM_Malloc(0));
    SM_Free(nullptr);
    auto *block = static_cast<char *>(SM_Malloc(4));
    ASSERT_NE(nullptr, block);
    std::memcpy(block, "abc", 4);
    block = static_cast<char *>(SM_Realloc(block, 4096));
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ("abc", block);
    EXPECT_EQ(nullptr, SM_Realloc(block, 0)); // frees the block
}

} // namespace
