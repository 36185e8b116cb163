// Code that may run inside a signal handler lives here, apart from anything
// that allocates. Functions marked "signal context" below use only static
// buffers prepared before the crash and async-signal-safe system calls.
#include "ORVCoreKit/Crash/ORVCrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

namespace orv {

namespace {

// ---- Image table -----------------------------------------------------------

struct ImageSlot {
    uintptr_t header;
    uintptr_t start;
    uintptr_t end;
    uint8_t uuid[16];
    const char* path;
};

ImageSlot gImages[kCrashImageCapacity];
std::atomic<uint8_t> gImageLive[kCrashImageCapacity];
std::atomic<int32_t> gImageCount { 0 };
// Slots are claimed here first, so the signal handler can add an entry
// without the writers' lock: an entry counts once its live flag is set.
std::atomic<int32_t> gImageClaimed { 0 };
std::mutex gImageWriters; // ordinary writers only; readers never lock

// Claims the next slot, or -1 when the table is full. Signal context.
int32_t claimImageSlot()
{
    const int32_t slot = gImageClaimed.fetch_add(1, std::memory_order_acq_rel);
    if (slot >= kCrashImageCapacity) {
        gImageClaimed.store(kCrashImageCapacity, std::memory_order_relaxed);
        return -1;
    }
    return slot;
}

// Makes a filled slot visible: its live flag, then a count that reaches it.
// Signal context.
void publishImageSlot(int32_t slot)
{
    gImageLive[slot].store(1, std::memory_order_release);
    int32_t count = gImageCount.load(std::memory_order_acquire);
    while (count < slot + 1 && !gImageCount.compare_exchange_weak(count, slot + 1, std::memory_order_acq_rel))
        ;
}

// Paths are copied once into this arena, so an entry's path outlives the
// loader's own string.
constexpr size_t kPathArenaBytes = 1 << 20;
char gPathArena[kPathArenaBytes];
size_t gPathArenaUsed = 0;

const char* keepPath(const char* path)
{
    if (!path)
        return nullptr;
    const size_t length = std::strlen(path) + 1;
    if (gPathArenaUsed + length > kPathArenaBytes)
        return nullptr;
    char* copy = gPathArena + gPathArenaUsed;
    std::memcpy(copy, path, length);
    gPathArenaUsed += length;
    return copy;
}

struct LoadedObject {
    uintptr_t header = 0;
    uintptr_t start = 0;
    uintptr_t end = 0;
    uint8_t uuid[16] = {};
    std::string path;
    bool hasPath = false;
};

void readBuildId(const dl_phdr_info* info, uint8_t out[16])
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        const uint8_t* limit = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= limit) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const uint8_t* name = p + sizeof(ElfW(Nhdr));
            const uint8_t* desc = name + ((note->n_namesz + 3u) & ~3u);
            const uint8_t* next = desc + ((note->n_descsz + 3u) & ~3u);
            if (next > limit)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                std::memcpy(out, desc, note->n_descsz < 16 ? note->n_descsz : 16);
                return;
            }
            p = next;
        }
    }
}

// The span of an object's executable load segments at `base`; false when it
// has none. Pure arithmetic over the program headers: safe in a signal.
bool executableSpan(const ElfW(Phdr)* headers, int count, uintptr_t base, uintptr_t& start, uintptr_t& end)
{
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const ElfW(Phdr)& ph = headers[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
            continue;
        const uintptr_t from = base + ph.p_vaddr;
        const uintptr_t to = from + ph.p_memsz;
        if (!any || from < start)
            start = from;
        if (!any || to > end)
            end = to;
        any = true;
    }
    return any;
}

int collectObject(dl_phdr_info* info, size_t, void* data)
{
    auto* list = static_cast<std::vector<LoadedObject>*>(data);
    LoadedObject object;
    object.header = info->dlpi_addr;
    if (!executableSpan(info->dlpi_phdr, info->dlpi_phnum, info->dlpi_addr, object.start, object.end))
        return 0;
    readBuildId(info, object.uuid);
    if (info->dlpi_name && info->dlpi_name[0]) {
        object.path = info->dlpi_name;
        object.hasPath = true;
    } else if (list->empty()) {
        // The program itself comes first, without a name.
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0) {
            object.path.assign(buffer, static_cast<size_t>(n));
            object.hasPath = true;
        }
    }
    list->push_back(std::move(object));
    return 0;
}

// ---- Objects loaded since the table was last filled -------------------------

bool readMemory(uintptr_t address, void* out, size_t size);

constexpr int kPhdrScratch = 64;
ElfW(Phdr) gPhdrs[kPhdrScratch];
uint8_t gNoteScratch[512];

// Signal context: the executable range and build id of the object loaded at
// `base`, read from its ELF header and program headers in memory (copies
// that fail instead of faulting). False for anything that does not read as
// a loaded ELF object.
bool describeLoadedObject(uintptr_t base, ImageSlot& out)
{
    ElfW(Ehdr) header;
    if (!readMemory(base, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return false;
    const int count = header.e_phnum < kPhdrScratch ? header.e_phnum : kPhdrScratch;
    if (count <= 0 || header.e_phentsize != sizeof(ElfW(Phdr))
        || !readMemory(base + header.e_phoff, gPhdrs, sizeof(ElfW(Phdr)) * static_cast<size_t>(count)))
        return false;
    if (!executableSpan(gPhdrs, count, base, out.start, out.end))
        return false;
    out.header = base;
    std::memset(out.uuid, 0, sizeof out.uuid);
    for (int i = 0; i < count; ++i) {
        const ElfW(Phdr)& ph = gPhdrs[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const size_t size = ph.p_memsz < sizeof gNoteScratch ? ph.p_memsz : sizeof gNoteScratch;
        if (!readMemory(base + ph.p_vaddr, gNoteScratch, size))
            continue;
        const uint8_t* p = gNoteScratch;
        const uint8_t* limit = gNoteScratch + size;
        while (p + sizeof(ElfW(Nhdr)) <= limit) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const uint8_t* name = p + sizeof(ElfW(Nhdr));
            const uint8_t* desc = name + ((note->n_namesz + 3u) & ~3u);
            const uint8_t* next = desc + ((note->n_descsz + 3u) & ~3u);
            if (next > limit)
                break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                std::memcpy(out.uuid, desc, note->n_descsz < 16 ? note->n_descsz : 16);
                return true;
            }
            p = next;
        }
    }
    return true;
}

// Names of objects added inside a handler, copied out of the loader's
// memory with safe reads: the handler never dereferences the loader's
// pointers itself.
constexpr int kLateNames = 64;
constexpr size_t kLateNameBytes = 512;
char gLateNames[kLateNames][kLateNameBytes];
std::atomic<int32_t> gLateNamesUsed { 0 };

// Signal context: copies the NUL-terminated string at `address` into `out`
// (at most `capacity` - 1 bytes), reading up to each page end at a time.
bool copyLoaderString(uintptr_t address, char* out, size_t capacity)
{
    constexpr uintptr_t kPage = 4096;
    size_t used = 0;
    while (used + 1 < capacity) {
        const uintptr_t from = address + used;
        size_t chunk = static_cast<size_t>(kPage - from % kPage);
        if (chunk > capacity - 1 - used)
            chunk = capacity - 1 - used;
        if (!readMemory(from, out + used, chunk))
            return false;
        for (size_t i = 0; i < chunk; ++i)
            if (out[used + i] == '\0')
                return true;
        used += chunk;
    }
    out[used] = '\0';
    return true;
}

// Signal context: adds the shared objects the loader holds that the table
// does not know yet (a library opened after the table was last filled), so
// their frames keep their object. The loader's list is walked without its
// lock, only while the loader says it is consistent, and every node and name
// is read with a copy that fails instead of faulting.
void addObjectsLoadedSince()
{
    if (_r_debug.r_state != r_debug::RT_CONSISTENT)
        return;
    uintptr_t node = reinterpret_cast<uintptr_t>(_r_debug.r_map);
    for (int guard = 0; node != 0 && guard < kCrashImageCapacity; ++guard) {
        link_map map;
        if (!readMemory(node, &map, sizeof map))
            return;
        node = reinterpret_cast<uintptr_t>(map.l_next);
        char first = '\0';
        // The program itself (no name) is in the table from the start.
        if (!map.l_name || !readMemory(reinterpret_cast<uintptr_t>(map.l_name), &first, 1) || first == '\0')
            continue;
        const uintptr_t base = static_cast<uintptr_t>(map.l_addr);
        bool known = false;
        const int32_t count = gImageCount.load(std::memory_order_acquire);
        for (int32_t i = 0; i < count && !known; ++i)
            known = gImageLive[i].load(std::memory_order_acquire) && gImages[i].header == base;
        if (known)
            continue;
        ImageSlot found {};
        if (!describeLoadedObject(base, found))
            continue;
        const int32_t index = claimImageSlot();
        if (index < 0)
            return;
        found.path = nullptr;
        const int32_t name = gLateNamesUsed.fetch_add(1, std::memory_order_relaxed);
        if (name < kLateNames && copyLoaderString(reinterpret_cast<uintptr_t>(map.l_name), gLateNames[name], kLateNameBytes))
            found.path = gLateNames[name];
        gImages[index] = found;
        publishImageSlot(index);
    }
}

// Signal context: whether a frame of the list lies outside every object the
// table knows.
bool anyFrameUnknown(const uintptr_t* addresses, int count)
{
    for (int i = 0; i < count; ++i) {
        uintptr_t a = addresses[i];
        if (i != 0 && a != 0)
            a -= 1;
        if (a != 0 && crash_image_index(a) < 0)
            return true;
    }
    return false;
}

// Signal context: before frames are written, objects opened since the
// table was last filled are added when a frame needs one.
void addObjectsForFrames(const uintptr_t* addresses, int count)
{
    if (anyFrameUnknown(addresses, count))
        addObjectsLoadedSince();
}

// ---- Handler state (all prepared before any crash) --------------------------

const int kSignals[kCrashSignalCount] = { SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP, SIGSYS };

std::atomic<int> gLogFd { -1 };
std::atomic<uint8_t> gAltStackSet { 0 };
std::atomic<uint8_t> gHandlerEntered { 0 };
struct sigaction gPrevious[kCrashSignalCount];
uintptr_t gFrames[kCrashFrameCapacity];
constexpr int kUnwindCapacity = kCrashFrameCapacity + 64;
uintptr_t gUnwound[kUnwindCapacity];
uint8_t gImageUsed[kCrashImageCapacity];
char gDigits[32];
std::atomic<pid_t> gMainThread { 0 };

// Signal context.
void writeString(const char* text)
{
    const int fd = gLogFd.load(std::memory_order_relaxed);
    if (!text || fd < 0)
        return;
    size_t remaining = std::strlen(text);
    while (remaining > 0) {
        const ssize_t n = ::write(fd, text, remaining);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        remaining -= static_cast<size_t>(n);
    }
}

// Signal context: numbers are formed right to left in the digit buffer.
void writeDecimal(int64_t value)
{
    char* p = gDigits + sizeof gDigits - 1;
    *p = '\0';
    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    writeString(p);
}

void writeHex(uint64_t value)
{
    static const char kHex[] = "0123456789abcdef";
    char* p = gDigits + sizeof gDigits - 1;
    *p = '\0';
    do {
        *--p = kHex[value & 0xf];
        value >>= 4;
    } while (value != 0);
    writeString(p);
}

// Signal context: frame lines with their image lines.
void writeFrames(char prefix, const uintptr_t* addresses, int count)
{
    const char lead[3] = { prefix, ' ', '\0' };
    for (int i = 0; i < count; ++i) {
        uintptr_t a = addresses[i];
        if (i != 0 && a != 0)
            a -= 1;
        const int32_t index = crash_image_index(a);
        const uintptr_t offset = index >= 0 ? a - gImages[index].header : a;
        writeString(lead);
        writeDecimal(index);
        writeString(" ");
        writeHex(offset);
        writeString("\n");
        if (static_cast<uint32_t>(index) < static_cast<uint32_t>(kCrashImageCapacity))
            gImageUsed[index] = 1;
    }
    const int32_t images = gImageCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < images; ++i) {
        if (!gImageUsed[i])
            continue;
        gImageUsed[i] = 0;
        char uuid[37];
        crash_uuid_text(gImages[i].uuid, uuid);
        writeString("I ");
        writeDecimal(i);
        writeString(" ");
        writeString(uuid);
        writeString(" ");
        // The path as the loader gave it; the crash guard redacts the home
        // folder when it reads the log back.
        writeString(gImages[i].path ? gImages[i].path : "?");
        writeString("\n");
    }
}

struct UnwindState {
    uintptr_t* addresses;
    int capacity;
    int count;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* data)
{
    auto* state = static_cast<UnwindState*>(data);
    if (state->count >= state->capacity)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    state->addresses[state->count++] = _Unwind_GetIPInfo(context, &beforeInstruction);
    return _URC_NO_REASON;
}

// Signal context: the interrupted thread's frames, innermost first, starting
// at its exact program counter. The unwinder walks through the signal frame
// (its tables are read without locks on this C library); when it cannot
// reach the interrupted frame, a frame-pointer walk from the saved registers
// takes over.
int framesOfContext(const ucontext_t* context, uintptr_t* out, int capacity, uintptr_t* scratch, int scratchCapacity)
{
    if (!context)
        return 0;
#if defined(__x86_64__)
    const auto pc = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    const auto fp = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    const auto pc = static_cast<uintptr_t>(context->uc_mcontext.pc);
    const auto fp = static_cast<uintptr_t>(context->uc_mcontext.regs[29]);
#else
    const uintptr_t pc = 0, fp = 0;
#endif
    UnwindState state { scratch, scratchCapacity, 0 };
    _Unwind_Backtrace(collectFrame, &state);
    for (int k = 0; k < state.count; ++k) {
        if (scratch[k] != pc || pc == 0)
            continue;
        int n = 0;
        for (int j = k; j < state.count && n < capacity; ++j)
            out[n++] = scratch[j];
        return n;
    }
    return crash_walk_frames(pc, fp, out, capacity);
}

void crashSignalHandler(int sig, siginfo_t* info, void* context)
{
    uint8_t expected = 0;
    const bool first = gHandlerEntered.compare_exchange_strong(expected, 1);
    if (first && gLogFd.load() >= 0) {
        writeString("ORVCRASH 1\nsignal ");
        writeDecimal(sig);
        writeString("\ncode ");
        writeDecimal(info ? info->si_code : 0);
        writeString("\naddress ");
        writeHex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
        writeString("\ntime ");
        writeDecimal(static_cast<int64_t>(::time(nullptr)));
        writeString("\n");
        const int count = framesOfContext(static_cast<const ucontext_t*>(context), gFrames, kCrashFrameCapacity, gUnwound, kUnwindCapacity);
        addObjectsForFrames(gFrames, count);
        writeFrames('F', gFrames, count);
        writeString("END\n");
        const int fd = gLogFd.load();
        if (fd >= 0)
            ::fsync(fd);
    }
    for (int i = 0; i < kCrashSignalCount; ++i)
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    ::raise(sig);
}

// ---- Thread capture ----------------------------------------------------------

// A capture asks the target thread, through a real-time signal, to walk its
// own stack from the interrupted context into this buffer.
enum CaptureState : int { kIdle = 0, kRequested = 1, kWriting = 2, kDone = 3 };
std::atomic<int> gCaptureState { kIdle };
std::atomic<pid_t> gCaptureTarget { 0 };
uintptr_t gCaptureFrames[kCrashFrameCapacity];
uintptr_t gCaptureScratch[kUnwindCapacity];
std::atomic<int> gCaptureCount { 0 };
std::once_flag gCaptureInstalled;
std::mutex gCaptureMutex; // one capture at a time (callers only)

int captureSignal()
{
    return SIGRTMIN + 4;
}

pid_t currentThreadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void captureHandler(int, siginfo_t*, void* context)
{
    const int savedErrno = errno;
    int expected = kRequested;
    if (gCaptureTarget.load() == currentThreadId() && gCaptureState.compare_exchange_strong(expected, kWriting)) {
        gCaptureCount.store(framesOfContext(static_cast<const ucontext_t*>(context), gCaptureFrames, kCrashFrameCapacity, gCaptureScratch, kUnwindCapacity));
        gCaptureState.store(kDone, std::memory_order_release);
    }
    errno = savedErrno;
}

bool readMemory(uintptr_t address, void* out, size_t size)
{
    iovec local { out, size };
    iovec remote { reinterpret_cast<void*>(address), size };
    return ::syscall(SYS_process_vm_readv, ::getpid(), &local, 1ul, &remote, 1ul, 0ul) == static_cast<long>(size);
}

} // namespace

const int* crash_signals()
{
    return kSignals;
}

void crash_images_register()
{
    std::vector<LoadedObject> objects;
    objects.reserve(64);
    ::dl_iterate_phdr(collectObject, &objects);
    std::lock_guard lock(gImageWriters);
    const int32_t count = gImageCount.load();
    for (int32_t i = 0; i < count; ++i) {
        if (!gImageLive[i].load())
            continue;
        bool present = false;
        for (const LoadedObject& o : objects)
            present = present || (o.header == gImages[i].header && o.start == gImages[i].start);
        if (!present)
            gImageLive[i].store(0);
    }
    for (const LoadedObject& o : objects) {
        bool known = false;
        const int32_t known_count = gImageCount.load(std::memory_order_acquire);
        for (int32_t i = 0; i < known_count && !known; ++i)
            known = gImageLive[i].load() && gImages[i].header == o.header && gImages[i].start == o.start;
        if (known)
            continue;
        const int32_t index = claimImageSlot();
        if (index < 0)
            break;
        ImageSlot& slot = gImages[index];
        slot.header = o.header;
        slot.start = o.start;
        slot.end = o.end;
        std::memcpy(slot.uuid, o.uuid, 16);
        slot.path = o.hasPath ? keepPath(o.path.c_str()) : nullptr;
        // The whole entry is written before the flag and count that expose it.
        publishImageSlot(index);
    }
}

int32_t crash_image_count()
{
    return gImageCount.load(std::memory_order_acquire);
}

bool crash_image_at(int32_t index, ORVCrashImage* out)
{
    if (!out || index < 0 || index >= crash_image_count())
        return false;
    const ImageSlot& slot = gImages[index];
    out->header = slot.header;
    out->start = slot.start;
    out->end = slot.end;
    std::memcpy(out->uuid, slot.uuid, 16);
    out->path = slot.path;
    out->live = gImageLive[index].load();
    return true;
}

int32_t crash_image_index(uintptr_t address)
{
    const int32_t count = gImageCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i) {
        if (gImageLive[i].load(std::memory_order_acquire) && gImages[i].start <= address && address < gImages[i].end)
            return i;
    }
    return -1;
}

uintptr_t crash_plain_address(uintptr_t address)
{
    return address;
}

void crash_uuid_text(const uint8_t uuid[16], char out[37])
{
    static const char kHex[] = "0123456789abcdef";
    int p = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[p++] = '-';
        out[p++] = kHex[uuid[i] >> 4];
        out[p++] = kHex[uuid[i] & 0xf];
    }
    out[p] = '\0';
}

void crash_note_main_thread()
{
    const pid_t self = currentThreadId();
    if (self != ::getpid())
        return;
    pid_t expected = 0;
    gMainThread.compare_exchange_strong(expected, self);
}

pid_t crash_main_thread()
{
    return gMainThread.load();
}

int crash_walk_frames(uintptr_t pc, uintptr_t fp, uintptr_t* addresses, int capacity)
{
    if (capacity <= 0 || !addresses)
        return 0;
    addresses[0] = pc;
    int n = 1;
    while (n < capacity && fp != 0 && fp % 8 == 0) {
        uintptr_t words[2];
        if (!readMemory(fp, words, sizeof words))
            break;
        if (words[1] == 0)
            break;
        addresses[n++] = words[1];
        if (words[0] <= fp)
            break;
        fp = words[0];
    }
    return n;
}

int crash_current_frames(uintptr_t* addresses, int capacity, int skip)
{
    if (!addresses || capacity <= 0)
        return 0;
    uintptr_t buffer[kUnwindCapacity];
    UnwindState state { buffer, kUnwindCapacity, 0 };
    _Unwind_Backtrace(collectFrame, &state);
    // Frame 0 is this function.
    int n = 0;
    for (int i = 1 + (skip > 0 ? skip : 0); i < state.count && n < capacity; ++i)
        addresses[n++] = buffer[i];
    return n;
}

int crash_capture_thread(pid_t thread, uintptr_t* addresses, int capacity)
{
    if (capacity > kCrashFrameCapacity)
        capacity = kCrashFrameCapacity;
    if (thread == 0 || !addresses || capacity <= 0 || thread == currentThreadId())
        return 0;
    std::call_once(gCaptureInstalled, [] {
        struct sigaction action {};
        action.sa_sigaction = captureHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
        ::sigaction(captureSignal(), &action, nullptr);
    });
    std::lock_guard lock(gCaptureMutex);
    gCaptureTarget.store(thread);
    gCaptureCount.store(0);
    gCaptureState.store(kRequested);
    if (::syscall(SYS_tgkill, ::getpid(), thread, captureSignal()) != 0) {
        gCaptureState.store(kIdle);
        return 0;
    }
    // Wait up to one second for the walk; a thread that never answers (gone,
    // or its signal blocked) gives nothing.
    timespec pause { 0, 1'000'000 };
    for (int i = 0; i < 1000 && gCaptureState.load(std::memory_order_acquire) != kDone; ++i)
        ::nanosleep(&pause, nullptr);
    int expected = kRequested;
    if (gCaptureState.compare_exchange_strong(expected, kIdle))
        return 0;
    while (gCaptureState.load(std::memory_order_acquire) != kDone)
        ::nanosleep(&pause, nullptr);
    int n = gCaptureCount.load();
    if (n > capacity)
        n = capacity;
    std::memcpy(addresses, gCaptureFrames, sizeof(uintptr_t) * static_cast<size_t>(n));
    gCaptureState.store(kIdle);
    return n;
}

bool crash_handler_install(const char* path)
{
    crash_images_register();
    if (gLogFd.load() >= 0)
        return true;
    if (!path)
        return false;
    // O_NONBLOCK: a pipe in the file's place fails the open instead of
    // holding it until someone reads.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    gLogFd.store(fd);
    // Warm the unwinder up now, so its first use inside the handler loads
    // nothing and resolves no symbols.
    uintptr_t warm[4];
    crash_current_frames(warm, 4, 0);
    if (!gAltStackSet.load()) {
        constexpr size_t kAltStackBytes = 131072;
        if (void* block = std::malloc(kAltStackBytes)) {
            stack_t stack {};
            stack.ss_sp = block;
            stack.ss_size = kAltStackBytes;
            stack.ss_flags = 0;
            ::sigaltstack(&stack, nullptr);
            gAltStackSet.store(1);
        }
    }
    for (int i = 0; i < kCrashSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = crashSignalHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    }
    return true;
}

bool crash_handler_installed()
{
    return gLogFd.load() >= 0;
}

void crash_handler_close()
{
    const int old = gLogFd.exchange(-1);
    if (old >= 0)
        ::close(old);
}

void crash_handler_write(const char* text)
{
    writeString(text);
}

void crash_handler_write_exception_frames(const uintptr_t* addresses, int count)
{
    if (!addresses || gLogFd.load() < 0)
        return;
    const int written = count < kCrashFrameCapacity ? count : kCrashFrameCapacity;
    addObjectsForFrames(addresses, written);
    writeFrames('X', addresses, written);
}

} // namespace orv
