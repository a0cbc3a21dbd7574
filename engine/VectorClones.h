#pragma once

// For loops written to become vector code, in sources built with -O3: on
// x86-64 such a function is also built for wider vectors, the one to run
// chosen when the program starts by what the processor has. Not under the
// thread sanitizer, which is not ready yet when that choice is made.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define WIDE_VECTOR_CLONES
#endif
