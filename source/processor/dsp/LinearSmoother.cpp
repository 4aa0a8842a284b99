#include "processor/dsp/LinearSmoother.h"

namespace Lumvex::dsp
{

// The additions must stay in order (each rounds), so the loop cannot use vector arithmetic.
// GCC's straight-line vectoriser still packs the stores, which costs more shuffles than it
// saves: kept out of this one function, it is one addition and one store per value.
#if defined (__GNUC__) && ! defined (__clang__)
__attribute__ ((noinline, optimize ("no-tree-slp-vectorize", "no-tree-vectorize")))
#endif
float LinearSmoother::writeRamp (float* dest, float value, float increment, int count) noexcept
{
    int r = 0;

    for (; r + 8 <= count; r += 8)
    {
        value += increment;  dest[r] = value;
        value += increment;  dest[r + 1] = value;
        value += increment;  dest[r + 2] = value;
        value += increment;  dest[r + 3] = value;
        value += increment;  dest[r + 4] = value;
        value += increment;  dest[r + 5] = value;
        value += increment;  dest[r + 6] = value;
        value += increment;  dest[r + 7] = value;
    }

    for (; r < count; ++r)
    {
        value += increment;
        dest[r] = value;
    }

    return value;
}

} // namespace Lumvex::dsp
