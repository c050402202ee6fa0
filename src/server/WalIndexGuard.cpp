#include "server/WalIndexGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The files whose pages were replaced; a handful at most in a process's life.
struct Replaced {
    std::atomic<uint64_t> device{0}, inode{0};
    std::atomic<uint64_t> pages{0};
};
constexpr int kFiles = 64;
Replaced gReplaced[kFiles];

struct sigaction gPrevious {};
std::atomic_flag gBusy = ATOMIC_FLAG_INIT;  // one handler at a time walks the mappings
size_t gPageSize = 4096;

void Count(uint64_t device, uint64_t inode) {
    for (Replaced& r : gReplaced) {
        uint64_t none = 0;
        if (r.inode.load() == inode && r.device.load() == device) {
            r.pages.fetch_add(1);
            return;
        }
        if (r.inode.load() == 0 && r.inode.compare_exchange_strong(none, inode)) {
            r.device.store(device);
            r.pages.fetch_add(1);
            return;
        }
    }
}

uint64_t Hex(const char*& p, const char* end) {
    uint64_t v = 0;
    for (; p < end; ++p) {
        int d = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : -1;
        if (d < 0) break;
        v = v * 16 + uint64_t(d);
    }
    return v;
}

uint64_t Decimal(const char*& p, const char* end) {
    uint64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v * 10 + uint64_t(*p - '0');
    return v;
}

// One line of /proc/self/maps: "start-end perms offset major:minor inode   path".
struct Mapping {
    uintptr_t start = 0, end = 0;
    bool shared = false, writable = false;
    uint64_t device = 0, inode = 0;
    bool shm = false;  // the path ends in "-shm"
};

bool ParseLine(const char* p, const char* end, Mapping& m) {
    m.start = uintptr_t(Hex(p, end));
    if (p >= end || *p++ != '-') return false;
    m.end = uintptr_t(Hex(p, end));
    if (end - p < 6 || *p++ != ' ') return false;
    m.writable = p[1] == 'w';
    m.shared = p[3] == 's';
    p += 5;
    Hex(p, end);  // offset
    if (p >= end || *p++ != ' ') return false;
    uint64_t major = Hex(p, end);
    if (p >= end || *p++ != ':') return false;
    uint64_t minor = Hex(p, end);
    m.device = makedev(major, minor);
    if (p >= end || *p++ != ' ') return false;
    m.inode = Decimal(p, end);
    m.shm = end - p >= 4 && std::memcmp(end - 4, "-shm", 4) == 0;
    return true;
}

// The mapping holding `address`, read from /proc/self/maps with system calls only (no memory is
// allocated in a signal handler).
bool FindMapping(uintptr_t address, Mapping& found) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    static char buffer[16384];
    size_t kept = 0;
    bool hit = false;
    for (;;) {
        ssize_t n = read(fd, buffer + kept, sizeof buffer - kept);
        if (n <= 0) break;
        size_t filled = kept + size_t(n);
        size_t lineStart = 0;
        for (size_t i = 0; i < filled && !hit; ++i) {
            if (buffer[i] != '\n') continue;
            Mapping m;
            if (ParseLine(buffer + lineStart, buffer + i, m) && address >= m.start && address < m.end) {
                found = m;
                hit = true;
            }
            lineStart = i + 1;
        }
        if (hit) break;
        kept = filled - lineStart;
        if (kept == sizeof buffer) kept = 0;  // a line longer than the buffer: not one of ours
        std::memmove(buffer, buffer + lineStart, kept);
    }
    close(fd);
    return hit;
}

// Puts a private copy of the page at `page` in its place; the copy moves in at once, so other
// threads never see the page missing or half copied.
bool ReplacePage(char* page) {
    void* copy = mmap(nullptr, gPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) return false;
    std::memcpy(copy, page, gPageSize);
    if (mremap(copy, gPageSize, gPageSize, MREMAP_MAYMOVE | MREMAP_FIXED, page) == MAP_FAILED) {
        munmap(copy, gPageSize);
        return false;
    }
    return true;
}

void PassOn(int signal, siginfo_t* info, void* context) {
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) return gPrevious.sa_sigaction(signal, info, context);
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        return gPrevious.sa_handler(signal);
    }
    // The default: the store is made again on return and ends the process as it would have.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &byDefault, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    while (gBusy.test_and_set(std::memory_order_acquire)) {}
    const uintptr_t address = uintptr_t(info->si_addr);
    Mapping m;
    bool handled = FindMapping(address, m) && m.shm && m.shared && m.writable &&
                   ReplacePage(reinterpret_cast<char*>(address & ~uintptr_t(gPageSize - 1)));
    if (handled) Count(m.device, m.inode);
    gBusy.clear(std::memory_order_release);
    errno = savedErrno;
    if (!handled) PassOn(signal, info, context);
}

}  // namespace

namespace WalIndexGuard {

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        gPageSize = size_t(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &gPrevious);
    });
}

uint64_t PagesReplaced(uint64_t device, uint64_t inode) {
    for (const Replaced& r : gReplaced) {  // entries are taken in order: the first free one ends the list
        const uint64_t at = r.inode.load();
        if (at == 0) break;
        if (at == inode && r.device.load() == device) return r.pages.load();
    }
    return 0;
}

}  // namespace WalIndexGuard
