#pragma once
// The marks by which callgrind counts a bench's steps apart (zeroed before a step, dumped after it
// under its name); nothing where valgrind's header is not installed.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
