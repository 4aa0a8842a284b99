#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tambrixhost
{

/** The built-in demo programme: ten seconds of drum-like hits, a bass line and a sustained chord
    at 120 BPM, peaking a few dB below full scale.

    Every sample is a closed-form function of its time (the noise is a hash of the sample index),
    so the signal is identical in every program that includes this header, at any block size.
    It deliberately uses only the standard library: the offline host and the in-process renderer
    share it without either linking the other's code.
*/
class DemoSignal
{
public:
    static constexpr double lengthSeconds = 10.0;
    static constexpr double defaultSampleRate = 48000.0;

    /** Returns numChannels (1 or 2) channels of the demo at the given sample rate. */
    static std::vector<std::vector<float>> generate (double sampleRate, int numChannels)
    {
        const auto numSamples = (std::size_t) std::llround (lengthSeconds * sampleRate);
        std::vector<std::vector<float>> channels ((std::size_t) (numChannels < 1 ? 1 : numChannels),
                                                  std::vector<float> (numSamples, 0.0f));

        for (std::size_t i = 0; i < numSamples; ++i)
        {
            const auto frame = renderFrame (i, sampleRate);

            if (channels.size() == 1)
            {
                channels[0][i] = (float) (0.5 * (frame.left + frame.right));
            }
            else
            {
                channels[0][i] = (float) frame.left;
                channels[1][i] = (float) frame.right;
            }
        }

        return channels;
    }

private:
    struct Frame
    {
        double left = 0.0, right = 0.0;
    };

    static constexpr double pi = 3.14159265358979323846;
    static constexpr double beatSeconds = 0.5;

    /** White noise in -1..1 from the sample index alone (a 64-bit integer hash). */
    static double noiseAt (std::uint64_t index, std::uint64_t stream)
    {
        auto x = index * 0x9E3779B97F4A7C15ull + stream * 0xD1B54A32D192ED03ull;
        x ^= x >> 30; x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27; x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return (double) (x >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

    static double kick (double t)
    {
        // The pitch falls from 150 Hz to 50 Hz; the phase is the integral of that sweep.
        const double decay = 0.04;
        const double phase = 2.0 * pi * (50.0 * t + 100.0 * decay * (1.0 - std::exp (-t / decay)));
        return 0.8 * std::sin (phase) * std::exp (-t / 0.18);
    }

    static double snare (double t, std::uint64_t index)
    {
        return 0.35 * noiseAt (index, 1) * std::exp (-t / 0.07)
             + 0.25 * std::sin (2.0 * pi * 190.0 * t) * std::exp (-t / 0.05);
    }

    static double hat (double t, std::uint64_t index)
    {
        // A first difference of white noise leans it towards the top octaves.
        return 0.09 * (noiseAt (index, 2) - noiseAt (index + 1, 2)) * std::exp (-t / 0.018);
    }

    static double bass (double time)
    {
        static constexpr double notes[] = { 41.20, 41.20, 49.00, 41.20, 55.00, 41.20, 61.74, 55.00 };
        const double stepSeconds = beatSeconds / 2.0;
        const auto step = (int) (time / stepSeconds);
        const double t = time - step * stepSeconds;
        const double f = notes[step % 8];
        const double envelope = std::fmin (1.0, t / 0.004) * std::exp (-t / 0.25);
        return 0.28 * envelope * (std::sin (2.0 * pi * f * t)
                                  + 0.5 * std::sin (4.0 * pi * f * t)
                                  + 0.25 * std::sin (6.0 * pi * f * t));
    }

    static Frame chord (double t)
    {
        static constexpr double notes[] = { 164.81, 196.00, 246.94, 293.66 };
        const double swell = std::fmin (1.0, t / 0.8) * std::fmin (1.0, (lengthSeconds - t) / 1.0);
        Frame frame;

        for (auto f : notes)
        {
            frame.left  += 0.05 * swell * std::sin (2.0 * pi * f * t);
            frame.right += 0.05 * swell * std::sin (2.0 * pi * f * 1.003 * t + 0.7);
        }

        return frame;
    }

    static Frame renderFrame (std::size_t index, double sampleRate)
    {
        const double time = (double) index / sampleRate;
        const auto beat = (int) (time / beatSeconds);
        const double sinceBeat = time - beat * beatSeconds;
        const auto eighth = (int) (time / (beatSeconds / 2.0));
        const double sinceEighth = time - eighth * (beatSeconds / 2.0);

        const double drums = kick (sinceBeat)
                           + ((beat % 2) == 1 ? snare (sinceBeat, index) : 0.0)
                           + hat (sinceEighth, index);
        const double low = bass (time);
        const auto pad = chord (time);

        // Short fades at both ends so the programme starts and stops without a click; the
        // level leaves the loudest coincidences (kick, snare and bass together) near -5 dBFS.
        const double level = 0.35;
        const double edge = level * std::fmin (1.0, std::fmin (time, lengthSeconds - time) / 0.005);

        return { edge * (drums + low + pad.left  + 0.04 * hat (sinceEighth, index + 7)),
                 edge * (drums + low + pad.right + 0.04 * hat (sinceEighth, index + 13)) };
    }
};

} // namespace tambrixhost
