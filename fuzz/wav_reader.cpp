// Arbitrary bytes as a WAV file: a clip or a reason, never a crash or an out-of-bounds read.
#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    std::string reason;
    auto clip = platform::AudioClip::FromWav(std::string_view(reinterpret_cast<const char*>(aData), aSize),
                                             "fuzz", &reason);
    if (clip)
        (void)clip->Length();
    return 0;
}
