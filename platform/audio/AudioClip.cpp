/*
 * Turns WAV bytes into clips of 16-bit samples, and samples back into WAV bytes. A load by path
 * resolves the file, looks in a process-wide cache and, on a miss, reads the bytes, parses their
 * chunks and stores the clip for the next caller. Parsed and generated samples both pass through
 * Create, which settles the channel count, the rate and whole frames. Unusable input gives null
 * and a short reason.
 */
#include "platform/audio/AudioClip.h"

#include "platform/storage/FileText.h"
#include "platform/storage/Resources.h"

#include <cstring>
#include <map>

namespace platform
{

namespace
{

// Assembles the value byte by byte, because WAV is little-endian and a field need not be aligned.
// The caller must have checked that four bytes exist at anAt.
uint32_t Read32(std::string_view aBytes, size_t anAt)
{
    const auto* p = reinterpret_cast<const unsigned char*>(aBytes.data() + anAt);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(std::string_view aBytes, size_t anAt)
{
    const auto* p = reinterpret_cast<const unsigned char*>(aBytes.data() + anAt);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Put32(std::string& anOut, uint32_t aValue)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        anOut.push_back(static_cast<char>((aValue >> (8 * i)) & 0xFF));
}

void Put16(std::string& anOut, uint16_t aValue)
{
    anOut.push_back(static_cast<char>(aValue & 0xFF));
    anOut.push_back(static_cast<char>(aValue >> 8));
}

bool Fail(std::string* anError, const char* aReason)
{
    if (anError != nullptr)
        *anError = aReason;
    return false;
}

std::map<std::string, std::shared_ptr<const AudioClip>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view aBytes, std::string aName,
                                              std::string* anError)
{
    if (aBytes.size() < 12 || aBytes.substr(0, 4) != "RIFF" || aBytes.substr(8, 4) != "WAVE")
    {
        Fail(anError, "not a RIFF WAVE file");
        return nullptr;
    }
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    // Chunks start after the 12-byte RIFF header. Its own size field is not consulted; the walk is
    // bounded by the bytes at hand.
    size_t at = 12;
    while (at + 8 <= aBytes.size())
    {
        const std::string_view id = aBytes.substr(at, 4);
        const uint32_t size = Read32(aBytes, at + 4);
        const size_t body = at + 8;
        // Compared by subtraction so that a huge size cannot overflow; the loop condition keeps
        // body within the file.
        if (size > aBytes.size() - body)
        {
            // A data chunk cut short keeps what is there; any other chunk must be whole.
            if (id != "data")
            {
                Fail(anError, "a chunk runs past the end of the file");
                return nullptr;
            }
        }
        const size_t length = std::min<size_t>(size, aBytes.size() - body);
        if (id == "fmt ")
        {
            // 16 bytes reach through the bit depth at offset 14, the last field read from a plain
            // header.
            if (length < 16)
            {
                Fail(anError, "the format chunk is too short");
                return nullptr;
            }
            uint16_t format = Read16(aBytes, body);
            channels = Read16(aBytes, body + 2);
            frequency = static_cast<int>(Read32(aBytes, body + 4));
            bits = Read16(aBytes, body + 14);
            // The extensible header carries the real format in its sub-format's first two bytes.
            if (format == 0xFFFE && length >= 26)
                format = Read16(aBytes, body + 24);
            if (format != 1)
            {
                Fail(anError, "only uncompressed PCM is supported");
                return nullptr;
            }
            haveFormat = true;
        }
        else if (id == "data")
        {
            data = aBytes.substr(body, length);
            haveData = true;
        }
        at = body + length + (length & 1); // chunks are padded to even sizes
    }
    // Checked only after the walk, so the format and data chunks may come in either order; if one
    // repeats, the last wins.
    if (!haveFormat)
    {
        Fail(anError, "no format chunk");
        return nullptr;
    }
    if (!haveData)
    {
        Fail(anError, "no data chunk");
        return nullptr;
    }
    if (channels != 1 && channels != 2)
    {
        Fail(anError, "only mono and stereo are supported");
        return nullptr;
    }
    if (bits != 8 && bits != 16)
    {
        Fail(anError, "only 8-bit and 16-bit samples are supported");
        return nullptr;
    }
    // A rate too large for int turned negative in the cast above, so the first test catches it.
    if (frequency <= 0 || frequency > 384000)
    {
        Fail(anError, "the sample rate is not usable");
        return nullptr;
    }
    const size_t bytesPerFrame = static_cast<size_t>(channels * bits / 8);
    // Integer division drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames and 4 samples.
    const size_t frames = data.size() / bytesPerFrame;
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // 8-bit samples are unsigned around 128, so they are centred and scaled: 0 becomes -32768,
        // 128 becomes 0 and 255 becomes 32512.
        if (bits == 8)
            samples[i] =
                static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(data[i])) - 128) * 256);
        else
            samples[i] = static_cast<int16_t>(Read16(data, i * 2));
    }
    return Create(std::move(aName), channels, frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string aName, int aChannels, int aFrequency,
                                             std::vector<int16_t> aSamples)
{
    auto clip = std::make_shared<AudioClip>();
    clip->pName = std::move(aName);
    clip->pChannels = aChannels == 2 ? 2 : 1;
    clip->pFrequency = aFrequency > 0 ? aFrequency : 22050;
    clip->pSamples = std::move(aSamples);
    // Trims an incomplete last frame so that FrameCount divides evenly: 5 stereo values become 4.
    clip->pSamples.resize(clip->pSamples.size() -
                          clip->pSamples.size() % static_cast<size_t>(clip->pChannels));
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view aPath, std::string* aReason)
{
    std::string scratch;
    std::string& reason = aReason != nullptr ? *aReason : scratch;
    const std::optional<std::filesystem::path> file = Resources::Resolve(ResourceKind::Audio(), aPath);
    if (!file)
    {
        reason = "no such sound";
        return nullptr;
    }
    // Keyed by the resolved file, so different paths that lead to the same file share one clip.
    const std::string key = file->string();
    if (auto it = Cache().find(key); it != Cache().end())
        return it->second;
    std::optional<std::string> bytes = ReadFileText(*file, reason, limits::kMaxSoundFileBytes);
    if (!bytes)
        return nullptr;
    std::shared_ptr<AudioClip> clip = FromWav(*bytes, file->stem().string(), &reason);
    // Failures are not cached, so a later call tries the file again.
    if (!clip)
        return nullptr;
    Cache()[key] = clip;
    return clip;
}

void AudioClip::ClearCache()
{
    // Clips held elsewhere live on through their shared_ptr; the next Load reads the file again.
    Cache().clear();
}

std::string EncodeWav16(int aChannels, int aFrequency, const std::vector<int16_t>& aSamples)
{
    std::string out;
    const auto dataBytes = static_cast<uint32_t>(aSamples.size() * 2);
    out += "RIFF";
    // The RIFF size counts what follows it: 4 for WAVE, 8 + 16 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    Put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(aChannels));
    Put32(out, static_cast<uint32_t>(aFrequency));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400. The field after it is bytes
    // per frame, 4 for stereo.
    Put32(out, static_cast<uint32_t>(aFrequency * aChannels * 2));
    Put16(out, static_cast<uint16_t>(aChannels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (int16_t s : aSamples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace platform
