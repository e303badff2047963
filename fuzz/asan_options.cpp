// The AddressSanitizer options a libFuzzer target starts with; ASAN_OPTIONS given to a run
// override them.
//
// The stack kept for each allocation and free is cut to the function that made it. The sanitizer
// walks a stack by frame pointers, which Debian's Qt, SQLite, expat and libzip do not keep: past
// their frames it reads whatever the stack holds as return addresses, different from one run to
// the next, and keeps every stack it has not seen before for good. Over a long run that grew by
// about a tenth of a megabyte a run, with the same input as with new ones. The stack of a report's
// own access is still taken whole; replay a finding with the replay build (build/ci) to see whole
// allocation stacks.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=2";
}
