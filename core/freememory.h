#pragma once

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Gives the heap's free pages back to the system after a large piece of transient work (a
// read of every driver, an import), so that memory at rest stays what the kept data needs;
// the C library would otherwise keep them for later.
inline void trimFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
