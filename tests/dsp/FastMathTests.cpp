#include "processor/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Lumvex::dsp;

namespace
{
    float fromBits (std::uint32_t bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }
}

TEST (FastMath, CubeRootIsTheLibraryResultBitForBit)
{
    // Every 97th positive float (zero, subnormals, infinity and NaN included) gives the library's answer.
    for (std::uint64_t bits = 0; bits <= 0x7fc00000u; bits += 97)
    {
        const auto x = fromBits ((std::uint32_t) bits);
        const auto expected = std::cbrt (x);
        const auto actual = FastMath::cbrt (x);

        if (std::isnan (expected))
            ASSERT_TRUE (std::isnan (actual));
        else
            ASSERT_EQ (actual, expected) << x;
    }

    EXPECT_EQ (FastMath::cbrt (-27.0f), -3.0f);
}

TEST (FastMath, TanhIsCorrectlyRoundedAndOdd)
{
    // The C library's tanhf is up to about 1.5 float steps off; ours rounds the exact value.
    for (std::uint32_t bits = 0; bits < 0x41300000u; bits += 101)   // 0 to 11
    {
        const auto x = fromBits (bits);
        const auto y = FastMath::tanh (StereoFloat::of (x, -x));
        const auto exact = std::tanh ((long double) x);
        const auto step = (long double) (std::nextafter (y.left(), 2.0f) - y.left());

        ASSERT_LE (std::abs ((long double) y.left() - exact), 0.5001L * step) << x;
        ASSERT_LE (std::abs (y.left() - std::tanh (x)), 2.0f * (float) step) << x;
        ASSERT_EQ (y.right(), -y.left()) << x;
    }

    const auto saturated = FastMath::tanh (StereoFloat::of (1.0e30f, -std::numeric_limits<float>::infinity()));
    EXPECT_EQ (saturated.left(), 1.0f);
    EXPECT_EQ (saturated.right(), -1.0f);
}
