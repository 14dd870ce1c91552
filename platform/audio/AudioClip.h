#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// Decoded sound: 16-bit samples, interleaved when stereo. Read from WAV files (PCM, 8 or 16 bits,
// mono or stereo) under the content's "Audio/" folder.
class AudioClip
{
public:
    // Null with the reason in anError when the bytes are no WAV file of that kind.
    static std::shared_ptr<AudioClip> FromWav(std::string_view aBytes, std::string aName,
                                              std::string* anError);
    // Built in memory (tests, generated sounds). aSamples holds aChannels values per frame.
    static std::shared_ptr<AudioClip> Create(std::string aName, int aChannels, int aFrequency,
                                             std::vector<int16_t> aSamples);
    // A clip by content path ("Audio/SFX/Interface/Select_SFX" or "SFX/Interface/Select_SFX"; the
    // ".wav" is optional), loaded once per file. Null when the file is missing or cannot be read;
    // the caller reports it in its own words (aReason says why when given).
    static std::shared_ptr<const AudioClip> Load(std::string_view aPath, std::string* aReason = nullptr);
    static void ClearCache();

    // The file name without its extension ("Select_SFX").
    const std::string& Name() const { return pName; }
    int Channels() const { return pChannels; }
    int Frequency() const { return pFrequency; }
    // Sample frames (one value per channel each).
    int64_t FrameCount() const { return static_cast<int64_t>(pSamples.size()) / pChannels; }
    // Seconds at pitch 1.
    float Length() const { return static_cast<float>(static_cast<double>(FrameCount()) / pFrequency); }
    const std::vector<int16_t>& Samples() const { return pSamples; }

private:
    std::string pName;
    int pChannels = 1;
    int pFrequency = 22050;
    std::vector<int16_t> pSamples;
};

// Writes a clip as a 16-bit PCM WAV file image (the sound generator and tests use it).
std::string EncodeWav16(int aChannels, int aFrequency, const std::vector<int16_t>& aSamples);

} // namespace platform
