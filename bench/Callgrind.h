#pragma once
// callgrind's client requests where valgrind's header is there, nothing where it is not: a bench
// counts its steps apart under callgrind (--instr-atstart=no) and runs alone as well.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
