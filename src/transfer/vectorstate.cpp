#include "vectorstate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velmora::transfer {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Compiled for AVX on its own: the rest of the program stays baseline, and
// this runs only on processors that have the instruction.
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}

} // namespace

void settleVectorState()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        zeroUpper();
}
#else
void settleVectorState() {}
#endif

} // namespace velmora::transfer
