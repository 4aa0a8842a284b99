#pragma once

#include <cmath>

#if ! defined (TAMBRIX_NO_SIMD) && (defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2))
 #include <emmintrin.h>
 #define TAMBRIX_STEREO_FLOAT_SSE 1
#else
 #define TAMBRIX_STEREO_FLOAT_SSE 0
#endif

// For the few per-sample helpers that must melt into the sample loop.
#if defined (_MSC_VER)
 #define TAMBRIX_ALWAYS_INLINE __forceinline
#else
 #define TAMBRIX_ALWAYS_INLINE inline __attribute__ ((always_inline))
#endif

namespace Lumvex::dsp
{

/** A left and a right sample held together, so that the two channels of a filter are updated
    with one instruction each. Every operation is the plain single-precision operation per lane,
    so the result equals running the two channels one after the other.
*/
struct StereoFloat
{
#if TAMBRIX_STEREO_FLOAT_SSE
    __m128 v;

    static StereoFloat of (float left, float right) noexcept      { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    /** The value in both lanes (the unused upper lanes get it too: one shuffle, no clearing). */
    static StereoFloat both (float value) noexcept                 { return { _mm_set1_ps (value) }; }
    static StereoFloat zero() noexcept                             { return { _mm_setzero_ps() }; }

    /** Loads two adjacent floats (left, right). */
    static StereoFloat load (const float* pair) noexcept
    {
        return { _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (pair))) };
    }

    /** Loads a left and a right sample from two channel buffers, or a left one alone. */
    static StereoFloat loadChannels (const float* left, const float* right) noexcept
    {
        return { _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right)) };
    }

    static StereoFloat loadLeft (const float* left) noexcept     { return { _mm_load_ss (left) }; }

    /** Stores both lanes into two adjacent floats. */
    void store (float* pair) const noexcept      { _mm_store_sd (reinterpret_cast<double*> (pair), _mm_castps_pd (v)); }
    void storeLeft (float* dest) const noexcept  { _mm_store_ss (dest, v); }

    float left() const noexcept                  { return _mm_cvtss_f32 (v); }
    float right() const noexcept                 { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    /** This value's left lane with the right lane of other. */
    StereoFloat withRightOf (StereoFloat other) const noexcept
    {
        return { _mm_move_ss (other.v, v) };
    }

    /** Both lanes with NaN and infinity replaced by 0. */
    StereoFloat finiteOrZero() const noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        return { _mm_and_ps (v, _mm_cmple_ps (magnitude, _mm_set1_ps (3.40282347e+38f))) };
    }

    /** |x| per lane, with NaN and infinity counted as 0 (for peak meters). */
    StereoFloat finiteMagnitude() const noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        return { _mm_and_ps (magnitude, _mm_cmple_ps (magnitude, _mm_set1_ps (3.40282347e+38f))) };
    }

    /** |x| per lane, for values already known to be finite. */
    StereoFloat magnitude() const noexcept      { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), v) }; }

    /** Both lanes limited to -limit..limit (infinity becomes the limit). */
    StereoFloat clampedTo (float limit) const noexcept
    {
        return { _mm_min_ps (_mm_max_ps (v, _mm_set1_ps (-limit)), _mm_set1_ps (limit)) };
    }

    /** True when neither the left nor the right lane is NaN or infinite. */
    bool isFinite() const noexcept
    {
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        return (_mm_movemask_ps (_mm_cmple_ps (magnitude, _mm_set1_ps (3.40282347e+38f))) & 3) == 3;
    }

    static StereoFloat max (StereoFloat a, StereoFloat b) noexcept    { return { _mm_max_ps (a.v, b.v) }; }

    friend StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept   { return { _mm_add_ps (a.v, b.v) }; }
    friend StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept   { return { _mm_sub_ps (a.v, b.v) }; }
    friend StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept   { return { _mm_mul_ps (a.v, b.v) }; }
#else
    float l, r;

    static StereoFloat of (float left, float right) noexcept      { return { left, right }; }
    static StereoFloat both (float value) noexcept                 { return { value, value }; }
    static StereoFloat zero() noexcept                             { return { 0.0f, 0.0f }; }
    static StereoFloat load (const float* pair) noexcept           { return { pair[0], pair[1] }; }
    static StereoFloat loadChannels (const float* left, const float* right) noexcept   { return { *left, *right }; }
    static StereoFloat loadLeft (const float* left) noexcept       { return { *left, 0.0f }; }

    void store (float* pair) const noexcept      { pair[0] = l; pair[1] = r; }
    void storeLeft (float* dest) const noexcept  { *dest = l; }

    float left() const noexcept                  { return l; }
    float right() const noexcept                 { return r; }

    StereoFloat withRightOf (StereoFloat other) const noexcept     { return { l, other.r }; }

    StereoFloat finiteOrZero() const noexcept
    {
        return { std::isfinite (l) ? l : 0.0f, std::isfinite (r) ? r : 0.0f };
    }

    StereoFloat finiteMagnitude() const noexcept
    {
        return { std::isfinite (l) ? std::abs (l) : 0.0f, std::isfinite (r) ? std::abs (r) : 0.0f };
    }

    StereoFloat magnitude() const noexcept      { return { std::abs (l), std::abs (r) }; }

    StereoFloat clampedTo (float limit) const noexcept
    {
        const auto clamp = [limit] (float x) { return x < -limit ? -limit : (x > limit ? limit : x); };
        return { clamp (l), clamp (r) };
    }

    bool isFinite() const noexcept              { return std::isfinite (l) && std::isfinite (r); }

    static StereoFloat max (StereoFloat a, StereoFloat b) noexcept    { return { a.l > b.l ? a.l : b.l, a.r > b.r ? a.r : b.r }; }

    friend StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept   { return { a.l + b.l, a.r + b.r }; }
    friend StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept   { return { a.l - b.l, a.r - b.r }; }
    friend StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept   { return { a.l * b.l, a.r * b.r }; }
#endif
};

} // namespace Lumvex::dsp
