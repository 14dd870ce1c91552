#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen
{

// What a listener tells sounds apart by: how long a sound is, how its loudness moves over that time,
// and where its energy sits in the spectrum (its brightness, which follows the pitch of a tone).
struct SoundPrint
{
    double seconds = 0.0;
    // Loudness (RMS) of equal slices of the sound, the loudest slice 1; the shape, whatever the length.
    std::array<double, 32> envelope{};
    // Energy-weighted spectral centroid over the sound, in Hz.
    double centroid = 0.0;
};

SoundPrint PrintOf(const std::vector<int16_t>& someSamples, int aRate);

// Same length and loudness shape, brightness within a few percent: heard one after the other the two
// pass for one sound.
bool NearDuplicates(const SoundPrint& a, const SoundPrint& b);
// A line saying how close two prints are, for reports.
std::string DescribeLikeness(const SoundPrint& a, const SoundPrint& b);

} // namespace soundgen
