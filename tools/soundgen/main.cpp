// drovik-soundgen LIST CONTENT_DIR: writes every sound named in LIST (lines "<recipe> <name>") as a
// 22050 Hz mono 16-bit WAV under CONTENT_DIR/Audio/: effects as SFX/<name>_SFX.wav, music as
// Music/<name>_MSC.wav. The same list always gives the same files. A sound that would pass for one
// made before it (same length, loudness shape and brightness) is drawn again, so every name sounds
// like itself.
//
// drovik-soundgen --check CONTENT_DIR: lists the pairs of sounds under CONTENT_DIR/Audio that pass for
// each other; exits 1 when there are any.
#include "platform/audio/AudioClip.h"
#include "tools/soundgen/SoundLikeness.h"
#include "tools/soundgen/SoundRecipes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Turns a text list of recipe and name pairs into WAV files, or compares the WAV files already in
// the content folder. In list mode each sound is made, reduced to a SoundPrint and compared with
// the prints of the sounds accepted before it; a match makes the loop ask for the next draw. So
// the order of the list matters: moving or adding a line can change which draw a later sound ends
// up with. The check mode takes its prints from the decoded files instead and compares every pair
// once.
constexpr int kRate = 22050;
// Upper limit of tries for one name: draws 0 to 39, after which the run stops with an error.
constexpr int kDraws = 40;

// Also returns 1 at the first file that cannot be decoded, before any pair is compared.
int Check(const fs::path& aContent)
{
    // Keyed by path in a sorted map, so the report comes out in the same order however the
    // directory is walked.
    std::map<std::string, soundgen::SoundPrint> prints;
    for (const auto& entry : fs::recursive_directory_iterator(aContent / "Audio"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".wav")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::string reason;
        auto clip = platform::AudioClip::FromWav(bytes, entry.path().stem().string(), &reason);
        if (!clip)
        {
            std::fprintf(stderr, "%s: %s\n", entry.path().string().c_str(), reason.c_str());
            return 1;
        }
        prints[fs::relative(entry.path(), aContent).string()] =
            soundgen::PrintOf(clip->Samples(), clip->Frequency());
    }
    int pairs = 0;
    // b starts just after a, so a pair is tested once and a sound never meets itself: 4 sounds
    // give 6 tests.
    for (auto a = prints.begin(); a != prints.end(); ++a)
        for (auto b = std::next(a); b != prints.end(); ++b)
            if (soundgen::NearDuplicates(a->second, b->second))
            {
                std::printf("%s ~ %s: %s\n", a->first.c_str(), b->first.c_str(),
                            soundgen::DescribeLikeness(a->second, b->second).c_str());
                ++pairs;
            }
    std::printf("drovik-soundgen: %zu sounds, %d pairs that pass for each other\n", prints.size(), pairs);
    return pairs == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--check")
        return Check(argv[2]);
    if (argc != 3)
    {
        std::fprintf(stderr,
                     "usage: drovik-soundgen LIST CONTENT_DIR | drovik-soundgen --check CONTENT_DIR\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list)
    {
        std::fprintf(stderr, "drovik-soundgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path audio = fs::path(argv[2]) / "Audio";
    std::vector<std::pair<std::string, soundgen::SoundPrint>> made;
    std::string line;
    int lineNumber = 0;
    int redrawn = 0;
    while (std::getline(list, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string recipe;
        std::string name;
        // Blank lines and lines whose first word starts with # are skipped but still counted, so
        // error messages give the true line number.
        if (!(words >> recipe) || recipe[0] == '#')
            continue;
        if (!(words >> name))
        {
            std::fprintf(stderr, "%s:%d: a sound needs a recipe and a name\n", argv[1], lineNumber);
            return 1;
        }
        std::vector<int16_t> samples;
        soundgen::SoundPrint print;
        // Points at a name inside made. That vector grows only after the last use of the pointer,
        // so a reallocation cannot leave it dangling.
        const std::string* twin = nullptr;
        for (int draw = 0; draw < kDraws; ++draw)
        {
            samples = soundgen::MakeSound(recipe, name, kRate, draw);
            if (samples.empty())
            {
                std::fprintf(stderr, "%s:%d: unknown recipe \"%s\"\n", argv[1], lineNumber, recipe.c_str());
                return 1;
            }
            print = soundgen::PrintOf(samples, kRate);
            twin = nullptr;
            for (const auto& [other, otherPrint] : made)
                if (soundgen::NearDuplicates(print, otherPrint))
                    twin = &other;
            if (twin == nullptr)
            {
                // Counts sounds that needed another draw, not the draws themselves: one accepted
                // at draw 5 adds 1.
                redrawn += draw > 0 ? 1 : 0;
                break;
            }
        }
        if (twin != nullptr)
        {
            std::fprintf(stderr, "%s:%d: %s still passes for %s after %d draws\n", argv[1], lineNumber,
                         name.c_str(), twin->c_str(), kDraws);
            return 1;
        }
        made.emplace_back(name, print);
        const bool music = recipe == "music";
        const fs::path file = audio / (music ? "Music" : "SFX") / (name + (music ? "_MSC.wav" : "_SFX.wav"));
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string bytes = platform::EncodeWav16(1, kRate, samples);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that could not be opened, since writing to such a stream leaves it
        // failed.
        if (!out)
        {
            std::fprintf(stderr, "drovik-soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("drovik-soundgen: %zu sounds written under %s (%d drawn again to stay apart)\n", made.size(),
                audio.string().c_str(), redrawn);
    return 0;
}
