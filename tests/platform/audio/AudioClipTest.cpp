/*
 * Builds small WAV files in memory and checks what AudioClip makes of them: sample values,
 * channels, frames, length, and the reason given for refused input. Put16 and Put32 write the
 * numbers for Wav, whose result goes straight to AudioClip::FromWav. The last test goes through
 * the disk instead: it fills a temporary content folder, points a TestWorld at it and loads clips
 * by path. Loaded clips are cached, so that test clears the cache before its first load and again
 * at the end.
 */
#include "platform/audio/AudioClip.h"

#include "platform/storage/Resources.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using platform::AudioClip;

namespace
{

// Low byte first, as RIFF requires. The masks also give negative samples their two's complement
// form: -2000 is 0xF830 and is written as 30 F8.
void Put16(std::string& s, int v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, so 44100 (0xAC44) is written as 44 AC 00 00.
void Put32(std::string& s, uint32_t v)
{
    Put16(s, static_cast<int>(v & 0xFFFF));
    Put16(s, static_cast<int>(v >> 16));
}

// A WAV file image with the given header values and raw data bytes.
std::string Wav(int aFormat, int aChannels, int aRate, int aBits, const std::string& aData,
                bool anExtensible = false)
{
    std::string fmt;
    // An extensible header carries the marker 0xFFFE here and moves the real format code into the
    // extension below, where a reader has to look for it.
    Put16(fmt, anExtensible ? 0xFFFE : aFormat);
    Put16(fmt, aChannels);
    Put32(fmt, static_cast<uint32_t>(aRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put32(fmt, static_cast<uint32_t>(aRate * aChannels * aBits / 8));
    Put16(fmt, aChannels * aBits / 8);
    Put16(fmt, aBits);
    if (anExtensible)
    {
        // The extension's size is 22 bytes: 2 for the valid bits, 4 for the channel mask and 16
        // for the format identifier, made of the 2-byte code and 14 more bytes.
        Put16(fmt, 22);
        Put16(fmt, aBits);
        Put32(fmt, 0);
        Put16(fmt, aFormat);
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVE";
    body += "LIST";
    // The size says 3 although four bytes follow, because RIFF does not count the padding byte. A
    // reader that forgets to skip it looks for the next chunk one byte early and never finds "fmt
    // ".
    Put32(body, 3);
    body += "abc";
    body.push_back('\0'); // odd chunk, padded
    body += "fmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    // No padding is added after the data, so callers pass an even number of bytes.
    Put32(body, static_cast<uint32_t>(aData.size()));
    body += aData;
    std::string file = "RIFF";
    // The RIFF size leaves out its own eight-byte header, and body starts just after that.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

TEST(AudioClipTest, ReadsEightAndSixteenBitMonoAndStereoWithTheirLength)
{
    std::string error;
    // 8-bit: 128 is silence, 0 the lowest value, 255 nearly the highest.
    auto eight = AudioClip::FromWav(Wav(1, 1, 8000, 8, std::string("\x80\x00\xff\x80", 4)), "Eight", &error);
    ASSERT_TRUE(eight) << error;
    EXPECT_EQ(eight->Channels(), 1);
    EXPECT_EQ(eight->FrameCount(), 4);
    // Each 8-bit value becomes (v - 128) * 256, so 0 gives -32768 and 255 gives 127 * 256 = 32512.
    EXPECT_EQ(eight->Samples(), (std::vector<int16_t>{0, -32768, 32512, 0}));
    EXPECT_FLOAT_EQ(eight->Length(), 4.0f / 8000.0f);

    std::string stereo;
    for (int v : {1000, -1000, 2000, -2000, 3000, -3000})
        Put16(stereo, v);
    auto sixteen = AudioClip::FromWav(Wav(1, 2, 44100, 16, stereo, true), "Stereo", &error);
    ASSERT_TRUE(sixteen) << error;
    EXPECT_EQ(sixteen->Channels(), 2);
    EXPECT_EQ(sixteen->Frequency(), 44100);
    // Six 16-bit values are 12 bytes, at 4 bytes per stereo frame.
    EXPECT_EQ(sixteen->FrameCount(), 3);
    // Samples stay interleaved, so index 3 is the second channel of the second frame.
    EXPECT_EQ(sixteen->Samples()[3], -2000);
    EXPECT_EQ(sixteen->Name(), "Stereo");

    // What the generator writes reads back as it was.
    const std::vector<int16_t> samples = {0, 5, -5, 32767, -32768};
    auto back = AudioClip::FromWav(platform::EncodeWav16(1, 22050, samples), "Back", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Samples(), samples);
}

TEST(AudioClipTest, RefusesWhatItCannotPlay)
{
    struct Case
    {
        std::string bytes;
        const char* error;
    };
    std::string tail = Wav(1, 1, 8000, 16, std::string(4, '\0'));
    // The whole file is 60 bytes and its 16 format bytes start at offset 32. Keeping 40 bytes
    // leaves half of them, while the chunk header still promises 16.
    tail.resize(tail.size() - 20); // cuts into the format chunk
    const Case cases[] = {
        {"", "not a RIFF WAVE file"},
        {"RIFF\x04\0\0\0AVI ", "not a RIFF WAVE file"},
        {Wav(3, 1, 8000, 32, std::string(8, '\0')), "only uncompressed PCM"},
        {Wav(3, 1, 8000, 32, std::string(8, '\0'), true), "only uncompressed PCM"},
        {Wav(1, 1, 8000, 24, std::string(6, '\0')), "only 8-bit and 16-bit"},
        {Wav(1, 3, 8000, 16, std::string(6, '\0')), "only mono and stereo"},
        {Wav(1, 1, 0, 16, std::string(2, '\0')), "sample rate"},
        {tail, "past the end"},
        {std::string("RIFF\x04\0\0\0WAVE", 12), "no format chunk"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, "x", &error), nullptr) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "expected " << c.error << ", got " << error;
    }
}

TEST(AudioClipTest, LoadsByContentPathOnceAndReportsMissingOrBrokenFiles)
{
    drovik::test::TestWorld world;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("drovik_clip_test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Audio/SFX/Interface");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. Fifty samples at 100 Hz make the half second expected below.
    std::ofstream(folder / "Audio/SFX/Interface/Select_SFX.wav", std::ios::binary)
        << platform::EncodeWav16(1, 100, std::vector<int16_t>(50, 7));
    std::ofstream(folder / "Audio/SFX/Broken_SFX.wav", std::ios::binary) << "not a sound";
    world.UseContent(folder.string());
    AudioClip::ClearCache();

    auto clip = AudioClip::Load("Audio/SFX/Interface/Select_SFX");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Select_SFX");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // The folder prefix may be left out and the extension given; both spellings must lead to the
    // same cached clip, not to an equal copy.
    EXPECT_EQ(AudioClip::Load("SFX/Interface/Select_SFX.wav"), clip) << "one clip per file";

    std::string reason;
    EXPECT_EQ(AudioClip::Load("Audio/SFX/Missing_SFX", &reason), nullptr);
    EXPECT_EQ(reason, "no such sound");
    EXPECT_EQ(AudioClip::Load("Audio/SFX/Broken_SFX", &reason), nullptr);
    EXPECT_EQ(reason, "not a RIFF WAVE file");
    // An emitter that names the broken file passes the reason on.
    std::ofstream(folder / "Emitter.json")
        << R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clipPath": "Audio/SFX/Broken_SFX"}]}]})";
    // A clip that cannot be read is logged, but the scene still loads.
    ASSERT_TRUE(world.LoadScene((folder / "Emitter.json").string()));
    EXPECT_TRUE(world.Log().Contains(
        "[AudioSource] Sound not found: Audio/SFX/Broken_SFX (on Speaker: not a RIFF WAVE file)"));
    AudioClip::ClearCache();
    std::filesystem::remove_all(folder);
}

} // namespace
