/*
 * Maps a file read-only and keeps a bus error while reading those pages from ending the process.
 * The handler puts anonymous zero-filled pages over the faulting page and the rest of the range,
 * and it records the loss, which GuardedMappingLost reports. Only one mapping is guarded at a
 * time, through these process-wide atomics. MapGuarded must be paired with UnmapGuarded, which
 * puts back the SIGBUS action there was before.
 */
#include "core/GuardedMapping.h"

#include <atomic>
#include <csignal>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace velorith {

namespace {

// A non-null begin marks the guarded slot as taken. The three values are atomics because the
// signal handler reads them.
std::atomic<char*> gGuardedBegin{nullptr};
std::atomic<char*> gGuardedEnd{nullptr};
std::atomic<bool> gGuardedLost{false};
struct sigaction gPreviousBusAction {};

void OnBusError(int signal, siginfo_t* info, void*) {
    char* const begin = gGuardedBegin.load();
    char* const end = gGuardedEnd.load();
    char* const at = static_cast<char*>(info->si_addr);
    // Only addresses inside the guarded range are mended.
    if (begin && at >= begin && at < end) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        // This rounds down to the page: with 4096-byte pages, 0x7f0000001234 becomes
        // 0x7f0000001000.
        char* const from =
            reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
        // MAP_FIXED replaces the pages in place, so when the handler returns, the faulting read
        // runs again on readable zeros.
        if (::mmap(from, static_cast<std::size_t>(end - from), PROT_READ,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
            gGuardedLost.store(true);
            return;
        }
    }
    // Not ours (or not mendable): the fault comes again under the action there was before.
    ::sigaction(signal, &gPreviousBusAction, nullptr);
}

bool GuardMapping(void* bytes, std::size_t size) {
    char* expected = nullptr;
    // The compare-exchange lets only one caller claim the slot; a second mapping fails while one
    // is guarded.
    if (!gGuardedBegin.compare_exchange_strong(expected, static_cast<char*>(bytes)))
        return false;  // another file is mapped
    gGuardedEnd.store(static_cast<char*>(bytes) + size);
    // Each new mapping starts with no loss recorded.
    gGuardedLost.store(false);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // SA_SIGINFO is what makes si_addr available to the handler.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousBusAction);
    return true;
}

void UnguardMapping() {
    ::sigaction(SIGBUS, &gPreviousBusAction, nullptr);
    gGuardedEnd.store(nullptr);
    // begin is cleared last, because clearing it is what lets the next GuardMapping claim the
    // slot.
    gGuardedBegin.store(nullptr);
}

}  // namespace

const char* MapGuarded(int fd, std::size_t size, std::uint64_t offset) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;  // one call maps the cached pages instead of a fault per few
#endif
    void* bytes = ::mmap(nullptr, size, PROT_READ, flags, fd, static_cast<off_t>(offset));
    if (bytes == MAP_FAILED)
        return nullptr;
    // If another mapping is already guarded, this one is unmapped and the caller gets null.
    if (!GuardMapping(bytes, size)) {
        ::munmap(bytes, size);
        return nullptr;
    }
    ::madvise(bytes, size, MADV_SEQUENTIAL);
    return static_cast<const char*>(bytes);
}

void UnmapGuarded(const char* bytes, std::size_t size) {
    ::munmap(const_cast<char*>(bytes), size);
    UnguardMapping();
}

bool GuardedMappingLost() {
    return gGuardedLost.load();
}

}  // namespace velorith
