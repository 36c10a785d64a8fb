namespace driver {
int runTests(int argc, char** argv);
}

int main(int argc, char** argv)
{
    return driver::runTests(argc, argv);
}

// Qt keeps a few allocations until the process ends; they are not leaks of
// ours, and reporting them would fail every sanitized test program.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
