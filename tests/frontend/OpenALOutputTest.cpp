// The sound output as a person hears it: OpenAL Soft renders into a WAV file instead of a sound card
// (its "wave" backend), and the loudness of a steady tone is read back from that file.
#include "frontend/audio/OpenALAudioOutput.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::AudioFrame;
using platform::AudioRolloffMode;
using platform::AudioVoice;
using platform::Vector3;

namespace
{
constexpr int kRate = 44100;

uint32_t Read32(const std::string& aBytes, size_t anAt)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(aBytes[anAt + i]);
    return value;
}

uint16_t Read16(const std::string& aBytes, size_t anAt)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(aBytes[anAt]) |
                                 (static_cast<unsigned char>(aBytes[anAt + 1]) << 8));
}

// The first channel of a 16-bit WAV file; empty when the file is not one. A file whose writer did not
// get to fill in the data size still gives what it holds.
std::vector<int16_t> ReadFirstChannel(const fs::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    int channels = 0;
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        size_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size())
        {
            channels = Read16(bytes, body + 2);
            bits = Read16(bytes, body + 14);
        }
        else if (id == "data")
        {
            if (channels <= 0 || bits != 16)
                return {};
            if (size == 0 || size == 0xFFFFFFFFu || body + size > bytes.size())
                size = bytes.size() - body;
            std::vector<int16_t> samples;
            const size_t frame = static_cast<size_t>(channels) * 2;
            for (size_t p = body; p + frame <= body + size; p += frame)
                samples.push_back(static_cast<int16_t>(Read16(bytes, p)));
            return samples;
        }
        at = body + size + (size & 1);
    }
    return {};
}

// A steady 441 Hz tone at half of full scale: a whole number of periods, so it loops without a click.
std::shared_ptr<platform::AudioClip> Tone()
{
    std::vector<int16_t> samples(kRate / 441 * 20);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(16384.0 * std::sin(2.0 * 3.14159265358979 * 441.0 * static_cast<double>(i) / kRate)));
    return platform::AudioClip::Create("Tone", 1, kRate, std::move(samples));
}

class OpenALOutput : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "drovik-openal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // One mono 16-bit file at a known rate, with nothing that reshapes the level (limiter, dither,
        // head filters), so amplitudes in the file are the mixer's gains.
        std::ofstream(folder / "alsoft.conf") << "[general]\ndrivers = wave\nchannels = mono\n"
                                                 "sample-type = int16\nfrequency = 44100\nhrtf = false\n"
                                                 "output-limiter = false\ndither = false\n"
                                                 "[wave]\nfile = "
                                              << (folder / "out.wav").string() << "\n";
        // Read once, when the library first opens a device.
        ::setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Plays one voice to a listener at the origin facing +z for a moment of real time (the file is written
    // at the pace of a sound card) and gives the loudest sample of the rendered tone, 0 to 32767.
    int Render(const AudioVoice& aVoice, float aMasterVolume = 1.0f)
    {
        std::string reason;
        std::unique_ptr<frontend::OpenALAudioOutput> output = frontend::OpenALAudioOutput::Open(&reason);
        if (!output)
        {
            if (reason == "this build has no OpenAL")
                return -2;
            ADD_FAILURE() << "the file output did not open: " << reason;
            return -1;
        }
        EXPECT_NE(output->Name().find("OpenAL Soft"), std::string::npos);
        AudioFrame frame;
        frame.hasListener = true;
        frame.masterVolume = aMasterVolume;
        frame.voices.push_back(aVoice);
        for (int i = 0; i < 20; ++i)
        {
            output->Submit(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        EXPECT_EQ(output->VoiceCount(), 1);
        output.reset(); // closing the device finishes the file
        const std::vector<int16_t> samples = ReadFirstChannel(folder / "out.wav");
        EXPECT_GT(samples.size(), static_cast<size_t>(kRate / 10)) << "too little was rendered";
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    static AudioVoice Voice(const Vector3& aPosition)
    {
        AudioVoice voice;
        voice.id = 1;
        voice.generation = 1;
        voice.clip = tone;
        voice.loop = true;
        voice.spatialBlend = 1.0f;
        voice.minDistance = 1.0f;
        voice.maxDistance = 500.0f;
        voice.position = aPosition;
        return voice;
    }

    static inline fs::path folder;
    static inline std::shared_ptr<const platform::AudioClip> tone = Tone();
};
} // namespace

TEST_F(OpenALOutput, GainAndDistanceRollOffReachTheRenderedSound)
{
    // At the minimum distance, straight ahead: the full level of the tone.
    const int reference = Render(Voice({0, 0, 1}));
    if (reference == -2)
        GTEST_SKIP() << "built without OpenAL";
    ASSERT_GT(reference, 8000) << "the tone should come through near full level";

    struct Case
    {
        const char* what;
        AudioVoice voice;
        float masterVolume;
        float ratio; // expected level against the reference
        float tolerance;
    };
    AudioVoice half = Voice({0, 0, 1});
    half.volume = 0.5f;
    AudioVoice linear = Voice({0, 0, 10.5f});
    linear.rolloffMode = AudioRolloffMode::Linear;
    linear.maxDistance = 20.0f;
    AudioVoice flat = Voice({0, 0, 10});
    flat.spatialBlend = 0.0f;
    const Case cases[] = {
        {"half volume", half, 1.0f, 0.5f, 0.03f},
        {"half master volume", Voice({0, 0, 1}), 0.5f, 0.5f, 0.03f},
        // Logarithmic roll-off: minDistance / distance.
        {"ten times the minimum distance", Voice({0, 0, 10}), 1.0f, 0.1f, 0.02f},
        // Linear roll-off: halfway from the minimum to the maximum distance.
        {"linear, halfway out", linear, 1.0f, 0.5f, 0.04f},
        // No spatial blend: played at the listener's head wherever the emitter is.
        {"flat", flat, 1.0f, 1.0f, 0.05f},
    };
    for (const Case& c : cases)
    {
        const int level = Render(c.voice, c.masterVolume);
        EXPECT_NEAR(static_cast<float>(level) / static_cast<float>(reference), c.ratio, c.tolerance)
            << c.what;
    }
}
