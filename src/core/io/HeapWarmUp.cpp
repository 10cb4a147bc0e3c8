#include "io/HeapWarmUp.h"

#include "config/ProjectFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Sanitizers bring an allocator of their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MELDWERK_OTHER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MELDWERK_OTHER_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(MELDWERK_OTHER_ALLOCATOR)
#define MELDWERK_HEAP_WARM_UP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
#endif

namespace mw {

bool heapWarmUpSupported()
{
#ifdef MELDWERK_HEAP_WARM_UP
    return true;
#else
    return false;
#endif
}

bool warmUpHeap(std::size_t bytes)
{
#ifdef MELDWERK_HEAP_WARM_UP
    if (bytes == 0)
        return false;
    bytes = std::min(bytes, MaxHeapWarmUp);
    // Blocks below the C library's largest threshold come from the heap, not
    // from a mapping of their own that is returned (and taken afresh) each
    // time; and the heap is not trimmed when the warm-up block is freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, int(2 * MaxHeapWarmUp));
    // Threads started later share this heap instead of taking fresh pages for
    // one of their own; the few threads of a command seldom allocate at once.
    mallopt(M_ARENA_MAX, 1);
    void *block = std::malloc(bytes);
    if (!block)
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + bytes) & ~(page - 1);
    // One call takes every page; a kernel without it says so and nothing is lost.
    const bool resident
        = end > first && madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE) == 0;
    std::free(block);
    return resident;
#else
    (void)bytes;
    return false;
#endif
}

std::size_t heapForConfiguration(const QString &folder)
{
    // Measured on the largest configuration: a check takes about 14 times
    // the size of the files, a build less.
    constexpr std::size_t PerFileByte = 16;
    const ProjectFiles files = ProjectFiles::inFolder(folder);
    std::size_t total = 0;
    for (const QString *path : files.all()) {
        const QFileInfo info(*path);
        if (info.isFile())
            total += std::size_t(info.size());
    }
    return std::min(total * PerFileByte, MaxHeapWarmUp);
}

} // namespace mw
