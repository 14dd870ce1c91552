/*
 * Boils a sound down to a few numbers and judges from those whether two sounds are alike. PrintOf
 * does the measuring: one pass over the samples for the loudness shape, then overlapping frames
 * through Transform for the brightness. NearDuplicates and DescribeLikeness work on finished
 * prints alone, so a print can be compared with many others without going back to its samples.
 */
#include "tools/soundgen/SoundLikeness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace soundgen
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kFrame = 512;

// In-place radix-2 transform of kFrame values.
void Transform(std::vector<std::complex<double>>& x)
{
    // The halving and doubling below need a power of two, which kFrame is.
    const size_t n = x.size();
    // Bit-reversed order comes first, j counting along with i from the top bit down: of 8 values,
    // 1 swaps with 4 and 3 with 6. The i < j test keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> u = x[i + k];
                const std::complex<double> v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

double Ratio(double a, double b)
{
    // Dividing by the larger makes the order of a and b irrelevant: 2.0 and 1.5 are 0.25 apart.
    // Two zeros count as equal.
    const double high = std::max(std::fabs(a), std::fabs(b));
    return high > 0.0 ? std::fabs(a - b) / high : 0.0;
}

double EnvelopeDistance(const SoundPrint& a, const SoundPrint& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.envelope.size(); ++i)
        sum += std::fabs(a.envelope[i] - b.envelope[i]);
    return sum / static_cast<double>(a.envelope.size());
}

} // namespace

SoundPrint PrintOf(const std::vector<int16_t>& someSamples, int aRate)
{
    SoundPrint print;
    const size_t n = someSamples.size();
    print.seconds = static_cast<double>(n) / aRate;
    if (n == 0)
        return print;
    const size_t slices = print.envelope.size();
    double loudest = 0.0;
    for (size_t s = 0; s < slices; ++s)
    {
        const size_t from = s * n / slices;
        // At least one sample per slice, so the mean never divides by zero; below 32 samples,
        // neighbouring slices share some.
        const size_t to = std::max(from + 1, (s + 1) * n / slices);
        double sum = 0.0;
        for (size_t i = from; i < to && i < n; ++i)
            sum += static_cast<double>(someSamples[i]) * someSamples[i];
        print.envelope[s] = std::sqrt(sum / static_cast<double>(to - from));
        loudest = std::max(loudest, print.envelope[s]);
    }
    for (double& v : print.envelope)
        v = loudest > 0.0 ? v / loudest : 0.0;

    // Hann-windowed frames, half overlapping; a sound shorter than a frame is zero-padded.
    std::vector<std::complex<double>> frame(kFrame);
    double weighted = 0.0;
    double total = 0.0;
    // With 1000 samples, frames start at 0 and 256; one at 512 would run past the end, so the last
    // 232 samples don't count towards the brightness.
    for (size_t start = 0; start == 0 || start + kFrame <= n; start += kFrame / 2)
    {
        for (size_t i = 0; i < kFrame; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / (kFrame - 1));
            frame[i] = start + i < n ? w * someSamples[start + i] / 32768.0 : 0.0;
        }
        Transform(frame);
        // Bin 0 is a constant offset rather than a tone, and the upper half mirrors the lower.
        for (size_t k = 1; k < kFrame / 2; ++k)
        {
            const double energy = std::norm(frame[k]);
            weighted += energy * static_cast<double>(k) * aRate / kFrame;
            total += energy;
        }
    }
    print.centroid = total > 0.0 ? weighted / total : 0.0;
    return print;
}

bool NearDuplicates(const SoundPrint& a, const SoundPrint& b)
{
    return Ratio(a.seconds, b.seconds) <= 0.03 && EnvelopeDistance(a, b) <= 0.08 &&
           Ratio(a.centroid, b.centroid) <= 0.03;
}

std::string DescribeLikeness(const SoundPrint& a, const SoundPrint& b)
{
    char line[160];
    std::snprintf(line, sizeof line, "%.3f s / %.3f s, envelope apart %.3f, centroid %.0f Hz / %.0f Hz",
                  a.seconds, b.seconds, EnvelopeDistance(a, b), a.centroid, b.centroid);
    return line;
}

} // namespace soundgen
