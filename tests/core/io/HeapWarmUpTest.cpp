#include "io/HeapWarmUp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace {

#ifdef __linux__
long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Writes every page of 4 MiB taken in blocks of 64 KiB, as tables grow, and
// exits with 0 when that took fewer than `limit` fresh pages. Runs in a
// process of its own, whose heap has not been used yet.
[[noreturn]] void allocateAndExit(bool warmUp, long atLeast, long below)
{
    if (warmUp && !mw::warmUpHeap(8 << 20))
        std::exit(2);
    constexpr std::size_t Block = 64 << 10;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(64);
    const long before = minorFaults();
    for (int i = 0; i < 64; ++i) {
        blocks.emplace_back(new char[Block]);
        for (std::size_t at = 0; at < Block; at += 4096)
            blocks.back()[at] = char(i);
    }
    const long faults = minorFaults() - before;
    std::exit(faults >= atLeast && faults < below ? 0 : 1);
}
#endif

} // namespace

// The pages a warmed-up heap hands out are already there: writing 1024 of
// them takes next to no page faults, where a fresh heap takes one per page.
TEST(HeapWarmUp, LaterAllocationsFindTheirPagesResident)
{
#ifdef __linux__
    if (!mw::heapWarmUpSupported())
        GTEST_SKIP() << "the heap is warmed up only with the GNU C library's own allocator";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(allocateAndExit(false, 900, 100000), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(allocateAndExit(true, 0, 64), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "page faults are counted on Linux only";
#endif
}
