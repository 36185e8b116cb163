#pragma once
// The lowest layer of crash capture: code that runs inside a dying process.
//
// - A process-wide table of the loaded objects (the program and its shared
//   libraries): load address, executable range, ELF build-id and path. It is
//   filled from the loader's object list; entries are never removed or
//   reused, so an index stays valid for the life of the process.
// - A note of the main thread and the capture of another thread's stack.
// - A signal handler that, when the process dies of a fatal signal, appends
//   a record (signal, code, fault address, time, the crashing thread's frames
//   as offsets into their objects, and those objects) to the handler log,
//   then hands the signal back to whatever handled it before.
//
// This loader tells nobody when it opens a library, so the table is filled
// at the kit's start and again before every stack capture; a frame that
// still lies outside every known object when frames are written (a crash or
// exception in a library opened since) makes the writer add the objects the
// loader opened since, read from the loader's own list and the objects'
// headers in memory with copies that fail instead of faulting, so those
// frames keep their object.
//
// Everything the handler touches is allocated before the crash: it takes no
// lock, allocates nothing and calls only async-signal-safe system functions
// (write, fsync, time, sigaction, raise, process_vm_readv) besides the
// unwinder, which is warmed up at installation.
//
// Handler log format (UTF-8, lines ended by LF): at most one exception record
// ("EXCEPTION <name>", "REASON <reason>", "X <image> <hex offset>" lines,
// "I <image> <uuid> <file name>" lines), then at most one signal record
// ("ORVCRASH 1", "signal N", "code N", "address <hex>", "time N",
// "F <image> <hex offset>" lines, "I" lines, "END").
#include <cstdint>
#include <sys/types.h>

namespace orv {

inline constexpr int kCrashImageCapacity = 4096;
inline constexpr int kCrashFrameCapacity = 128;

// One entry of the image table.
struct ORVCrashImage {
    uintptr_t header = 0; // the object's load address (its load bias): offsets are taken from it
    uintptr_t start = 0;  // first address of its executable segments
    uintptr_t end = 0;    // one past the last address of its executable segments
    uint8_t uuid[16] = {}; // the first 16 bytes of its ELF build-id, zero without one
    const char* path = nullptr; // null when unknown
    uint8_t live = 0;     // 1 while loaded
};

// The seven fatal signals the handler records, in installation order.
inline constexpr int kCrashSignalCount = 7;
const int* crash_signals();

// Fills the table from the loader's list of objects. The first call records
// every loaded object; later calls add objects loaded since and mark those
// unloaded since as no longer live. Never call it from a signal handler.
void crash_images_register();
int32_t crash_image_count();
// Copies entry `index`; false when the index is out of range or out is null.
bool crash_image_at(int32_t index, ORVCrashImage* out);
// Index of the first live entry whose executable range holds the address, else -1.
int32_t crash_image_index(uintptr_t address);
// The address as a plain code address (unchanged on this platform).
uintptr_t crash_plain_address(uintptr_t address);
// 36 characters of 8-4-4-4-12 lower-case hexadecimal, NUL-terminated.
void crash_uuid_text(const uint8_t uuid[16], char out[37]);

// Notes the calling thread when it is the process's main thread and none is
// noted yet.
void crash_note_main_thread();
// The noted main thread's kernel thread id, 0 before.
pid_t crash_main_thread();
// Up to `capacity` (at most 128) return addresses of another thread of this
// process, innermost first, taken by interrupting it for one stack walk.
// 0 for the calling thread, a null id or when the thread does not answer.
int crash_capture_thread(pid_t thread, uintptr_t* addresses, int capacity);
// Frame-pointer walk from a program counter and frame pointer; memory is
// read with a copy that fails instead of faulting.
int crash_walk_frames(uintptr_t pc, uintptr_t fp, uintptr_t* addresses, int capacity);
// Return addresses of the calling thread, innermost first, without the
// innermost `skip` frames (this function's own frame is never included).
int crash_current_frames(uintptr_t* addresses, int capacity, int skip);

// Opens the handler log (append, create, 0600), sets up the alternate signal
// stack for the calling thread and installs the handler for the seven
// signals. True when installed (or already installed).
bool crash_handler_install(const char* path);
bool crash_handler_installed();
// Closes the log; the handler stays installed but writes nothing.
void crash_handler_close();
// Appends a NUL-terminated string to the log (nothing when closed).
void crash_handler_write(const char* text);
// Writes "X" frame lines for at most 128 addresses and their "I" lines.
void crash_handler_write_exception_frames(const uintptr_t* addresses, int count);

} // namespace orv
