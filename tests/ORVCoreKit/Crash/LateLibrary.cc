// A library the crash tests open after the kit has started: its one
// function faults, so the crash's innermost frame lies in an object the
// image table did not hold when it was last filled.
extern "C" __attribute__((visibility("default"), noinline)) int orv_late_fault(volatile int* where)
{
    *where = 1;
    return *where + 1;
}
