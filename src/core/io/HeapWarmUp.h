#pragma once

#include <QString>

#include <cstddef>

namespace mw {

// A short-lived process about to build large tables can make their memory
// ready in one step instead of page by page: on a virtual machine every first
// touch of a fresh page is a trap to the hypervisor, and a check of the
// largest configuration touches some 1300 of them. Makes `bytes` (at most
// MaxHeapWarmUp) of the heap resident; from then on, memory that is freed
// stays in the heap for the next allocation instead of going back to the
// system, and threads started later share that heap. For a command-line
// process, not for the window program. True when the memory was made resident;
// false where the C library or the kernel offers no way to (the pages are
// then taken one by one, as without the call).
bool warmUpHeap(std::size_t bytes);

// True where warmUpHeap can work at all: the GNU C library's own allocator
// (not a sanitizer's). The kernel may still refuse.
bool heapWarmUpSupported();

constexpr std::size_t MaxHeapWarmUp = std::size_t(24) << 20;

// Roughly what a check, build or report of the configuration folder
// allocates: a multiple of its five files' size.
std::size_t heapForConfiguration(const QString &folder);

} // namespace mw
