/*
 * Builds short sounds from arithmetic alone. MakeSound looks a recipe up by name, seeds a Synth
 * from the recipe, the sound's name and the draw number, lets the recipe fill a Buffer of doubles,
 * then scales the peak and rounds to 16 bits. Recipes mostly layer Tone and Noise calls that add
 * into the buffer, so levels inside a recipe matter only relative to one another. The Synth's dice
 * are shared state: adding, removing or reordering a draw, or changing how many noise samples are
 * made, changes the draws that come after it.
 */
#include "tools/soundgen/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace soundgen
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Everything about a sound is drawn from this generator, seeded by the sound's name, so a run of the
// generator always writes the same files.
class Dice
{
public:
    // Folds the seed in byte by byte, so the order of the letters counts too. The multiplication
    // wraps at 64 bits, which is well defined for unsigned values.
    explicit Dice(const std::string& aSeed)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : aSeed)
            h = (h ^ c) * 1099511628211ull;
        // A zero state would stay zero through the shifts and xors in Next, so the lowest bit is
        // forced on.
        pState = h | 1;
    }
    uint64_t Next()
    {
        pState ^= pState << 13;
        pState ^= pState >> 7;
        pState ^= pState << 17;
        return pState;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so 0
    // can come up but 1 cannot.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; } // 0..1
    double Range(double a, double b) { return a + (b - a) * Unit(); }
    // aCount must be above zero; Pick(4) gives 0 to 3.
    int Pick(int aCount) { return static_cast<int>(Next() % static_cast<uint64_t>(aCount)); }
    double Noise() { return Unit() * 2.0 - 1.0; }

private:
    uint64_t pState;
};

using Buffer = std::vector<double>;

// The tools for one sound at one sample rate. Recipes take it by reference so the dice carry on
// from call to call; working on a copy would leave the caller's dice behind and repeat draws.
struct Synth
{
    int rate;
    Dice dice;

    // The fraction of a sample is dropped: 0.25 s at 11025 Hz gives 2756 samples.
    Buffer Silence(double aSeconds) const { return Buffer(static_cast<size_t>(aSeconds * rate), 0.0); }
    double T(size_t i) const { return static_cast<double>(i) / rate; }

    // Attack then exponential decay.
    static double Env(double t, double anAttack, double aDecay)
    {
        if (t < anAttack)
            return t / anAttack;
        // aDecay is the time the level takes to fall to about 0.37, not the length of the note.
        // With an attack of 0.01 and a decay of 0.1 the level is 1 at 0.01 s and 0.37 at 0.11 s.
        return std::exp(-(t - anAttack) / aDecay);
    }

    // Adds a note to what b already holds and stops at the end of b, so a note running past it is
    // cut off before its fade. aWave 0 is a sine, 1 a square, 2 a sawtooth and any other value a
    // triangle. aGlide is in octaves over the whole length: -1 takes 100 Hz down to 50 Hz.
    void Tone(Buffer& b, double aStart, double aLength, double aFrequency, double aGain, int aWave = 0,
              double anAttack = 0.005, double aDecay = 0.08, double aGlide = 0.0)
    {
        const size_t from = static_cast<size_t>(aStart * rate);
        const size_t count = static_cast<size_t>(aLength * rate);
        double phase = 0.0;
        for (size_t k = 0; k < count && from + k < b.size(); ++k)
        {
            const double t = T(k);
            const double f = aFrequency * std::pow(2.0, aGlide * t / aLength);
            // The phase is summed step by step because the frequency may move; f * t would bend a
            // gliding note further than asked.
            phase += f / rate;
            const double p = phase - std::floor(phase);
            double v = 0.0;
            switch (aWave)
            {
            case 0:
                v = std::sin(2 * kPi * p);
                break;
            case 1:
                v = p < 0.5 ? 1.0 : -1.0;
                break;
            case 2:
                v = 2.0 * p - 1.0;
                break;
            default:
                v = 1.0 - 4.0 * std::fabs(p - 0.5);
                break;
            }
            // A short fade at the end keeps notes from clicking.
            const double tail = std::min(1.0, (aLength - t) / 0.004);
            b[from + k] += v * aGain * Env(t, anAttack, aDecay) * tail;
        }
    }

    // Placed, shaped and faded like a Tone, but it takes one draw for each sample it writes. A
    // longer burst or a higher rate therefore shifts the draws made after it.
    void Noise(Buffer& b, double aStart, double aLength, double aGain, double aLowpass, double anAttack,
               double aDecay)
    {
        const size_t from = static_cast<size_t>(aStart * rate);
        const size_t count = static_cast<size_t>(aLength * rate);
        double y = 0.0;
        // How far y moves towards each new random value. A low cutoff makes the step small and the
        // noise dull: 1000 Hz at a rate of 22050 gives about 0.25.
        const double a = 1.0 - std::exp(-2 * kPi * aLowpass / rate);
        for (size_t k = 0; k < count && from + k < b.size(); ++k)
        {
            y += a * (dice.Noise() - y);
            const double tail = std::min(1.0, (aLength - T(k)) / 0.004);
            b[from + k] += y * aGain * Env(T(k), anAttack, aDecay) * tail;
        }
    }

    // Noise that repeats without a seam: the stretch past the end is faded into the start.
    Buffer NoiseLoop(double aSeconds, double aLowpass, double aGain)
    {
        const size_t n = static_cast<size_t>(aSeconds * rate);
        const size_t fade = n / 4;
        // A quarter more than the loop needs; the extra stretch is what gets blended into the
        // start.
        Buffer raw(n + fade);
        double y = 0.0;
        const double a = 1.0 - std::exp(-2 * kPi * aLowpass / rate);
        for (double& v : raw)
        {
            y += a * (dice.Noise() - y);
            v = y * aGain;
        }
        Buffer out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < fade; ++i)
        {
            // With n = 1000, out[0] is raw[1000], the true successor of the last sample raw[999],
            // so the wrap is smooth. By out[125] it is half raw[125] and half raw[1125], and from
            // out[250] on it is plain raw.
            const double w = static_cast<double>(i) / fade;
            out[i] = raw[i] * w + raw[n + i] * (1.0 - w);
        }
        return out;
    }

    // A frequency that fits a whole number of cycles into aSeconds, so loops close on themselves.
    static double Fit(double aFrequency, double aSeconds)
    {
        // 50.3 Hz over 0.75 s is 37.725 cycles, which rounds to 38 and gives 50.67 Hz. At least
        // one cycle is kept, so a very low frequency doesn't become zero.
        return std::max(1.0, std::round(aFrequency * aSeconds)) / aSeconds;
    }
};

double Note(int aSemitonesFromA4)
{
    return 440.0 * std::pow(2.0, aSemitonesFromA4 / 12.0);
}

Buffer Jingle(Synth& s, bool anUp)
{
    Buffer b = s.Silence(0.85);
    // The root lies 12 to 3 semitones below A4, 220 to 370 Hz.
    const int root = -12 + s.dice.Pick(10);
    const int major[] = {0, 4, 7, 12};
    const int minor[] = {7, 3, 0, -5};
    const int wave = s.dice.Pick(4);
    const double step = s.dice.Range(0.11, 0.16);
    for (int i = 0; i < 4; ++i)
    {
        const int n = root + (anUp ? major[i] : minor[i]);
        // The first three notes overlap the next by a fifth of a step. The last starts at three
        // steps, 0.48 s at most, and takes whatever is left of the 0.85 s with a slower decay.
        s.Tone(b, i * step, i == 3 ? 0.85 - 3 * step : step * 1.2, Note(n), 0.5, wave, 0.004,
               i == 3 ? 0.2 : 0.07);
    }
    return b;
}

// A sawtooth with a puff of noise at its start stands in for the throat, and two resonators shape
// it. aGlide bends the pitch in octaves, as in Tone.
Buffer Voice(Synth& s, double aLength, double aGlide)
{
    Buffer b = s.Silence(aLength);
    const double f = s.dice.Range(110.0, 190.0);
    Buffer raw = s.Silence(aLength);
    s.Tone(raw, 0.0, aLength, f, 0.6, 2, 0.01, aLength * 0.5, aGlide);
    s.Noise(raw, 0.0, aLength * 0.3, 0.15, 3000.0, 0.002, 0.05);
    // Two resonances give it a vowel.
    const double f1 = s.dice.Range(500.0, 800.0);
    const double f2 = s.dice.Range(1000.0, 1600.0);
    for (double fr : {f1, f2})
    {
        // The closer r is to 1 the longer and sharper the resonance; at 1 or above it would no
        // longer die away.
        const double r = 0.97;
        const double c = 2 * r * std::cos(2 * kPi * fr / s.rate);
        double y1 = 0.0;
        double y2 = 0.0;
        for (size_t i = 0; i < raw.size(); ++i)
        {
            const double y = raw[i] * (1 - r) + c * y1 - r * r * y2;
            // y2 has to take the old y1 before y1 is overwritten. Both resonators read raw and add
            // into b, so neither filters the other's output.
            y2 = y1;
            y1 = y;
            b[i] += y * 4.0;
        }
    }
    return b;
}

// A burst of noise over a thud that drops an octave. aLow sets the brightness: the cutoff falls
// between aLow and three times aLow.
Buffer Shot(Synth& s, double aLength, double aLow)
{
    Buffer b = s.Silence(aLength);
    // Draws are made one per statement so every compiler makes the same sound.
    const double cutoff = s.dice.Range(aLow, aLow * 3.0);
    const double decay = aLength * s.dice.Range(0.12, 0.25);
    s.Noise(b, 0.0, aLength, 1.0, cutoff, 0.001, decay);
    s.Tone(b, 0.0, aLength * 0.6, s.dice.Range(50.0, 90.0), 0.7, 0, 0.001, aLength * 0.2, -1.0);
    return b;
}

Buffer EngineLoop(Synth& s)
{
    const double len = s.dice.Range(0.6, 0.9);
    Buffer b = s.Silence(len);
    const double f = Synth::Fit(s.dice.Range(35.0, 90.0), len);
    // Multiples of a fitted frequency also close on themselves, so six harmonics add no seam.
    // Adding h to the phase keeps their peaks from all lining up at the start.
    for (int h = 1; h <= 6; ++h)
        for (size_t i = 0; i < b.size(); ++i)
            b[i] += std::sin(2 * kPi * f * h * s.T(i) + h) * (0.5 / h);
    const double wobble = Synth::Fit(s.dice.Range(4.0, 9.0), len);
    // Made with the same len as b, so the two have the same number of samples and can be added
    // index by index.
    Buffer rumble = s.NoiseLoop(len, 400.0, 0.4);
    // The wobble is fitted as well, and swings the level between 0.5 and 1.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = (b[i] + rumble[i]) * (0.75 + 0.25 * std::sin(2 * kPi * wobble * s.T(i)));
    return b;
}

Buffer RotorLoop(Synth& s)
{
    const double len = s.dice.Range(0.5, 0.8);
    Buffer b = s.NoiseLoop(len, s.dice.Range(600.0, 1500.0), 1.0);
    const double blades = Synth::Fit(s.dice.Range(9.0, 16.0), len);
    const double hum = Synth::Fit(s.dice.Range(60.0, 110.0), len);
    for (size_t i = 0; i < b.size(); ++i)
    {
        // Cubing narrows the pulse: halfway between peak and trough the cosine is 0 and chop is
        // 0.125 rather than 0.5. Noise gets 0.2 to 1.2 of its level, while the hum stays steady.
        const double chop = std::pow(0.5 + 0.5 * std::cos(2 * kPi * blades * s.T(i)), 3.0);
        b[i] = b[i] * (0.2 + chop) + 0.3 * std::sin(2 * kPi * hum * s.T(i));
    }
    return b;
}

Buffer JetLoop(Synth& s)
{
    const double len = s.dice.Range(0.5, 0.8);
    Buffer b = s.NoiseLoop(len, s.dice.Range(1500.0, 5000.0), 1.0);
    // Drawn after the noise loop has used its samples' worth of draws, so the whine depends on the
    // sample rate too.
    const double whine = Synth::Fit(s.dice.Range(600.0, 1400.0), len);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += 0.15 * std::sin(2 * kPi * whine * s.T(i));
    return b;
}

Buffer Music(Synth& s)
{
    // Two bars of 4/4 whose length is set by the tempo; a chord per half bar, a bass on the beats and
    // a melody of eighths from the key's scale. Every note ends inside the loop.
    const double bpm = 96.0 + 8.0 * s.dice.Pick(6);
    // The tempo is one of 96, 104, up to 136 beats a minute; at 120 a beat is 0.5 s and the loop 4
    // s.
    const double beat = 60.0 / bpm;
    const double len = beat * 8;
    Buffer b = s.Silence(len);
    const int key = -9 + s.dice.Pick(12);
    const bool minor = s.dice.Pick(2) == 1;
    // Semitones above the key for the seven steps; minor lowers the third, sixth and seventh.
    const int scale[7] = {0, 2, minor ? 3 : 4, 5, 7, minor ? 8 : 9, minor ? 10 : 11};
    // Chord roots as indexes into scale, counted from 0, so 5 is the sixth step.
    const int progressions[4][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {5, 3, 0, 4}, {0, 4, 5, 3}};
    const int* chords = progressions[s.dice.Pick(4)];
    const int leadWave = s.dice.Pick(4);
    for (int c = 0; c < 4; ++c)
    {
        const double at = c * beat * 2;
        const int degree = chords[c];
        for (int voice = 0; voice < 3; ++voice)
        {
            // Every other scale step makes a triad. Degree 5 gives 5, 7 and 9; 7 and 9 wrap to
            // steps 0 and 2, and d / 7 lifts them an octave.
            const int d = degree + voice * 2;
            const int semis = scale[d % 7] + 12 * (d / 7) + key - 12;
            s.Tone(b, at, beat * 2 - 0.01, Note(semis), 0.12, 3, 0.03, beat * 1.5);
        }
        // One bass note per beat, an octave below the chord's base pitch, each ending a tenth of a
        // beat early.
        for (int k = 0; k < 2; ++k)
            s.Tone(b, at + k * beat, beat * 0.9, Note(scale[degree % 7] + key - 24), 0.35, 0, 0.005,
                   beat * 0.5);
    }
    for (int e = 0; e < 16; ++e)
    {
        // About one eighth in four is a rest. A rest takes one draw and a note two, so changing
        // the odds rewrites the rest of the tune.
        if (s.dice.Pick(4) == 0)
            continue;
        // The added 7 puts the melody an octave above the chords' base, clear of the bass.
        const int d = s.dice.Pick(7) + 7;
        const int semis = scale[d % 7] + 12 * (d / 7) + key - 12;
        s.Tone(b, e * beat / 2, beat / 2 - 0.005, Note(semis), 0.22, leadWave, 0.005, beat * 0.3);
    }
    // Off-beat hats.
    for (int e = 0; e < 8; ++e)
        s.Noise(b, e * beat + beat / 2, 0.05, 0.12, 8000.0, 0.001, 0.015);
    return b;
}

const std::map<std::string, std::function<Buffer(Synth&)>>& Recipes()
{
    // Built on the first call and kept. A name starting with "loop" also makes IsLoopRecipe true,
    // so such a recipe has to close on itself.
    static const std::map<std::string, std::function<Buffer(Synth&)>> recipes = {
        {"blip",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.1);
             const double f = s.dice.Range(700.0, 1300.0);
             s.Tone(b, 0.0, 0.1, f, 0.6, s.dice.Pick(2), 0.003, 0.04);
             return b;
         }},
        {"blipUp",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.18);
             const double f = s.dice.Range(500.0, 900.0);
             s.Tone(b, 0.0, 0.08, f, 0.5, 3, 0.003, 0.05);
             // Starts just as the first note ends and goes up a fifth: 600 Hz, then 900 Hz.
             s.Tone(b, 0.08, 0.1, f * 1.5, 0.5, 3, 0.003, 0.05);
             return b;
         }},
        {"blipDown",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.18);
             const double f = s.dice.Range(600.0, 1000.0);
             s.Tone(b, 0.0, 0.08, f, 0.5, 3, 0.003, 0.05);
             s.Tone(b, 0.08, 0.1, f / 1.5, 0.5, 3, 0.003, 0.05);
             return b;
         }},
        {"tick",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.04);
             s.Tone(b, 0.0, 0.04, s.dice.Range(1800.0, 3000.0), 0.5, 0, 0.001, 0.01);
             return b;
         }},
        {"click",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.12);
             // Two bursts, the second duller and quieter, like a part going in and then settling.
             // Nothing but the noise varies between names.
             s.Noise(b, 0.0, 0.04, 0.8, 6000.0, 0.0005, 0.008);
             s.Noise(b, 0.06, 0.05, 0.6, 4000.0, 0.0005, 0.01);
             return b;
         }},
        {"coin",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.3);
             const double f = s.dice.Range(900.0, 1300.0);
             s.Tone(b, 0.0, 0.07, f, 0.4, 1, 0.002, 0.05);
             // A step of about a fourth, 1000 Hz to 1335 Hz, held longer than the first note.
             s.Tone(b, 0.07, 0.23, f * 1.335, 0.4, 1, 0.002, 0.1);
             return b;
         }},
        {"chime",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.7);
             const double f = s.dice.Range(500.0, 900.0);
             // The ratios aren't whole numbers, which is what sounds like a bell rather than a
             // string. Higher partials are weaker and die sooner: at 2.76 the gain is 0.13 and the
             // decay 0.15 s.
             for (double partial : {1.0, 2.76, 5.4})
                 s.Tone(b, 0.0, 0.7, f * partial, 0.35 / partial, 0, 0.002, 0.25 / std::sqrt(partial));
             return b;
         }},
        // A quick run of bell notes up an octave with a shimmer on top: luck coming your way.
        {"sparkle",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.6);
             const double f = s.dice.Range(800.0, 1100.0);
             const int steps[] = {0, 4, 7, 12, 16};
             for (int i = 0; i < 5; ++i)
             {
                 // Notes enter 55 ms apart and each rings to the end of the buffer, so they pile
                 // up.
                 const double at = i * 0.055;
                 const double note = f * std::pow(2.0, steps[i] / 12.0);
                 s.Tone(b, at, 0.6 - at, note, 0.3, 0, 0.002, 0.12);
                 s.Tone(b, at, 0.6 - at, note * 2.76, 0.08, 0, 0.002, 0.05);
             }
             s.Noise(b, 0.05, 0.5, 0.08, 9000.0, 0.05, 0.12);
             return b;
         }},
        // Wings: a handful of soft, quick flaps, then a coo.
        {"flutter",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.65);
             // Flaps a second, not the sample rate. At 16 the flaps start 62.5 ms apart, the sixth
             // at 0.3125 s, before the coo at 0.4 s.
             const double rate = s.dice.Range(14.0, 18.0);
             for (int i = 0; i < 6; ++i)
                 s.Noise(b, i / rate, 0.05, 0.9 - i * 0.1, s.dice.Range(1500.0, 2500.0), 0.008, 0.015);
             const double coo = s.dice.Range(380.0, 460.0);
             s.Tone(b, 0.4, 0.25, coo, 0.35, 0, 0.03, 0.1, -0.3);
             return b;
         }},
        // Pills shaken in a plastic bottle: short bright ticks at uneven times.
        {"rattle",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.5);
             double at = 0.0;
             // Stops at 14 ticks or at 0.45 s, whichever comes first, so the last tick still fits
             // in the buffer.
             for (int i = 0; i < 14 && at < 0.45; ++i)
             {
                 s.Noise(b, at, 0.02, s.dice.Range(0.4, 0.9), 7000.0, 0.0005, 0.004);
                 s.Tone(b, at, 0.02, s.dice.Range(2500.0, 4000.0), 0.2, 0, 0.0005, 0.005);
                 at += s.dice.Range(0.015, 0.045);
             }
             return b;
         }},
        // Two cars meeting: a low thud, crunching metal and a ringing panel, then glass.
        {"crash",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.9);
             s.Tone(b, 0.0, 0.3, s.dice.Range(45.0, 65.0), 0.9, 0, 0.002, 0.08, -0.7);
             s.Noise(b, 0.0, 0.5, 0.9, s.dice.Range(1200.0, 2000.0), 0.002, 0.12);
             // One draw sets the pitch of the whole panel; the uneven ratios below keep it from
             // sounding like a musical note.
             const double ring = s.dice.Range(300.0, 420.0);
             for (double partial : {1.0, 1.59, 2.31, 3.7})
                 s.Tone(b, 0.01, 0.7, ring * partial, 0.18 / partial, 2, 0.002, 0.18);
             for (int i = 0; i < 6; ++i)
                 s.Tone(b, 0.12 + i * s.dice.Range(0.03, 0.07), 0.08, s.dice.Range(3000.0, 6000.0), 0.12, 0,
                        0.001, 0.02);
             return b;
         }},
        {"jingleUp", [](Synth& s) { return Jingle(s, true); }},
        {"jingleDown", [](Synth& s) { return Jingle(s, false); }},
        {"sweepUp",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.45);
             // Up two octaves: 300 Hz ends near 1200 Hz.
             s.Tone(b, 0.0, 0.45, s.dice.Range(200.0, 400.0), 0.5, 3, 0.02, 0.3, 2.0);
             return b;
         }},
        {"sweepDown",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.45);
             s.Tone(b, 0.0, 0.45, s.dice.Range(700.0, 1100.0), 0.5, 3, 0.02, 0.3, -2.0);
             return b;
         }},
        {"buzz",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.3);
             // The decay is as long as the sound, so it is still at about a third when the end
             // fade closes it.
             s.Tone(b, 0.0, 0.3, s.dice.Range(90.0, 130.0), 0.4, 1, 0.005, 0.3);
             return b;
         }},
        {"alarm",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.6);
             const double f = s.dice.Range(700.0, 900.0);
             // Alternates between two pitches, 800 and 640 Hz for instance, with a 10 ms gap
             // between notes.
             for (int i = 0; i < 4; ++i)
                 s.Tone(b, i * 0.15, 0.14, i % 2 ? f * 0.8 : f, 0.45, 1, 0.002, 0.2);
             return b;
         }},
        {"heartbeat",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.7);
             const double f = s.dice.Range(45.0, 65.0);
             s.Tone(b, 0.0, 0.15, f, 0.9, 0, 0.004, 0.05);
             // The second beat ends at 0.35 s, leaving the other half silent as the pause between
             // beats when looped.
             s.Tone(b, 0.2, 0.15, f * 0.9, 0.7, 0, 0.004, 0.05);
             return b;
         }},
        {"thump",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.18);
             s.Tone(b, 0.0, 0.18, s.dice.Range(70.0, 120.0), 0.9, 0, 0.002, 0.05, -1.0);
             s.Noise(b, 0.0, 0.05, 0.3, 2000.0, 0.001, 0.01);
             return b;
         }},
        {"step",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.09);
             s.Noise(b, 0.0, 0.09, 0.9, s.dice.Range(600.0, 1500.0), 0.002, 0.02);
             return b;
         }},
        {"whoosh",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.45);
             // The long attack makes it swell for 0.2 s before it dies away.
             s.Noise(b, 0.0, 0.45, 1.0, s.dice.Range(1000.0, 2500.0), 0.2, 0.08);
             return b;
         }},
        {"voiceUp", [](Synth& s) { return Voice(s, 0.25, 0.6); }},
        {"voiceDown", [](Synth& s) { return Voice(s, 0.3, -0.8); }},
        {"voiceLong", [](Synth& s) { return Voice(s, 0.75, -1.5); }},
        {"shot",
         [](Synth& s)
         {
             // The length is drawn in its own statement so that it comes before the cutoff base;
             // Shot then goes on with the same dice.
             const double length = s.dice.Range(0.22, 0.4);
             return Shot(s, length, s.dice.Range(1200.0, 3000.0));
         }},
        {"heavyShot",
         [](Synth& s)
         {
             const double length = s.dice.Range(0.6, 0.8);
             return Shot(s, length, s.dice.Range(300.0, 700.0));
         }},
        {"explosion",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.95);
             const double cutoff = s.dice.Range(200.0, 500.0);
             s.Noise(b, 0.0, 0.95, 1.0, cutoff, 0.005, s.dice.Range(0.2, 0.35));
             s.Tone(b, 0.0, 0.6, s.dice.Range(35.0, 55.0), 0.8, 0, 0.003, 0.2, -0.8);
             return b;
         }},
        {"impact",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.12);
             s.Noise(b, 0.0, 0.12, 1.0, s.dice.Range(2000.0, 5000.0), 0.0005, 0.025);
             return b;
         }},
        {"ricochet",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.4);
             s.Noise(b, 0.0, 0.05, 0.7, 5000.0, 0.0005, 0.01);
             s.Tone(b, 0.02, 0.38, s.dice.Range(2000.0, 3500.0), 0.35, 0, 0.002, 0.12, -1.2);
             return b;
         }},
        {"ignition",
         [](Synth& s)
         {
             Buffer b = s.Silence(0.5);
             // Noise swells for 0.3 s while the sawtooth below climbs an octave, 100 Hz to 200 Hz
             // for example.
             s.Noise(b, 0.0, 0.5, 1.0, s.dice.Range(1500.0, 3000.0), 0.3, 0.1);
             s.Tone(b, 0.0, 0.5, s.dice.Range(80.0, 120.0), 0.4, 2, 0.2, 0.2, 1.0);
             return b;
         }},
        {"loopEngine", EngineLoop},
        {"loopRotor", RotorLoop},
        {"loopJet", JetLoop},
        {"loopNoise",
         [](Synth& s)
         {
             const double length = s.dice.Range(0.6, 0.9);
             return s.NoiseLoop(length, s.dice.Range(300.0, 2500.0), 1.0);
         }},
        {"loopServo",
         [](Synth& s)
         {
             const double len = 0.5;
             Buffer b = s.Silence(len);
             // Over half a second the fit lands on multiples of 2 Hz, and the 6 Hz wobble makes
             // exactly 3 cycles. The inner sine shifts the phase by up to 0.3 radians, so the
             // pitch wavers without breaking the loop.
             const double f = Synth::Fit(s.dice.Range(180.0, 260.0), len);
             const double wobble = Synth::Fit(6.0, len);
             for (size_t i = 0; i < b.size(); ++i)
                 b[i] = 0.5 * std::sin(2 * kPi * f * s.T(i) + 0.3 * std::sin(2 * kPi * wobble * s.T(i))) +
                        0.2 * std::sin(4 * kPi * f * s.T(i));
             return b;
         }},
        {"music", Music},
    };
    return recipes;
}

} // namespace

// Goes by the name alone and doesn't check that the recipe exists. The prefix must be at the very
// start; music and heartbeat loop without having it.
bool IsLoopRecipe(const std::string& aRecipe)
{
    return aRecipe.rfind("loop", 0) == 0 || aRecipe == "music" || aRecipe == "heartbeat";
}

// The same four arguments give the same samples. A recipe that isn't in the table gives an empty
// vector, not an error.
std::vector<int16_t> MakeSound(const std::string& aRecipe, const std::string& aName, int aRate, int aDraw)
{
    auto it = Recipes().find(aRecipe);
    if (it == Recipes().end())
        return {};
    std::string seed = aRecipe;
    seed += '|';
    seed += aName;
    // Draw 0 adds nothing to the seed: "blip|door" for draw 0, "blip|door|2" for draw 2. Higher
    // draws give other versions of a sound and leave the first as it was.
    if (aDraw > 0)
    {
        seed += '|';
        seed += std::to_string(aDraw);
    }
    Synth synth{aRate, Dice(seed)};
    Buffer b = it->second(synth);
    double peak = 0.0;
    for (double v : b)
        peak = std::max(peak, std::fabs(v));
    // Brings the loudest sample to 0.7 of full scale, about 22937, whatever the recipe's own
    // levels. A silent buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? 0.7 / peak : 0.0;
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767.0));
    return out;
}

} // namespace soundgen
