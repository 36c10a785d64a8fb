// Linked into every test program. Qt keeps a few allocations until the
// process ends; they are not leaks of ours, and reporting them would fail
// every sanitized test program.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
