// Sanitizer settings for targets that build a whole game for every input.
// Their runs spent a third of the time in the address sanitizer's own
// bookkeeping of allocations: the stack taken at every malloc and free, and
// cold memory handed out again and again while a 256 MB quarantine cycles.
// Short allocation stacks (run a reproducer with
// ASAN_OPTIONS=malloc_context_size=30 to see them whole) and a 16 MB
// quarantine, which still holds what dozens of such inputs free, keep every
// check. ASAN_OPTIONS from the environment still win. Include it in one file
// of a target; a build without the sanitizer never calls it.
#pragma once

extern "C" const char* __asan_default_options() { return "malloc_context_size=2:quarantine_size_mb=16"; }
