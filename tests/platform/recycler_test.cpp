// The recycler hands out blocks carved from shared slabs: each must be whole, apart from every other
// and aligned as the heap's would be, and what is given back must be what the next takes get.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/recycler.hpp"

namespace mf {
namespace {

constexpr std::size_t kSizes[] = {0, 1, 8, 24, 48, 100, 4000, 4096, 5000};

TEST(Recycler, BlocksAreWholeApartAndAlignedForEverySize) {
    for (std::size_t size : kSizes) {
        // Enough blocks of the size to fill several slabs.
        const std::size_t count = 3000;
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < count; ++i) {
            auto* block = static_cast<unsigned char*>(recycler::Take(size));
            ASSERT_NE(block, nullptr) << "size " << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u)
                << "size " << size << " block " << i;
            std::memset(block, static_cast<int>(i % 251), size);
            blocks.push_back(block);
        }
        // A block that overlapped another would have lost its own bytes to the later fill.
        for (std::size_t i = 0; i < count; ++i) {
            const bool whole = std::all_of(blocks[i], blocks[i] + size, [&](unsigned char b) {
                return b == static_cast<unsigned char>(i % 251);
            });
            EXPECT_TRUE(whole) << "size " << size << " block " << i;
        }
        for (unsigned char* block : blocks)
            recycler::Give(block, size);
    }
}

TEST(Recycler, WhatIsGivenBackIsTakenAgainBeforeNewMemory) {
    if (!recycler::Recycling()) GTEST_SKIP() << "every block goes to the heap under AddressSanitizer";
    for (std::size_t size : {24u, 200u, 4096u}) {
        std::set<void*> first;
        for (int round = 0; round < 3; ++round) {
            std::vector<void*> taken;
            for (int i = 0; i < 2000; ++i)
                taken.push_back(recycler::Take(size));
            const std::set<void*> now(taken.begin(), taken.end());
            if (round == 0)
                first = now;
            else
                EXPECT_EQ(now, first) << "size " << size << " round " << round;
            for (void* block : taken)
                recycler::Give(block, size);
        }
    }
}

}  // namespace
}  // namespace mf
