// drovik-soundgen LIST CONTENT_DIR: writes every sound named in LIST (lines "<recipe> <name>") as a
// 22050 Hz mono 16-bit WAV under CONTENT_DIR/Audio/: effects as SFX/<name>_SFX.wav, music as
// Music/<name>_MSC.wav. The same list always gives the same files.
#include "platform/audio/AudioClip.h"
#include "tools/soundgen/SoundRecipes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: drovik-soundgen LIST CONTENT_DIR\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list)
    {
        std::fprintf(stderr, "drovik-soundgen: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr int kRate = 22050;
    const fs::path audio = fs::path(argv[2]) / "Audio";
    std::string line;
    int lineNumber = 0;
    int written = 0;
    while (std::getline(list, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string recipe;
        std::string name;
        if (!(words >> recipe) || recipe[0] == '#')
            continue;
        if (!(words >> name))
        {
            std::fprintf(stderr, "%s:%d: a sound needs a recipe and a name\n", argv[1], lineNumber);
            return 1;
        }
        const std::vector<int16_t> samples = soundgen::MakeSound(recipe, name, kRate);
        if (samples.empty())
        {
            std::fprintf(stderr, "%s:%d: unknown recipe \"%s\"\n", argv[1], lineNumber, recipe.c_str());
            return 1;
        }
        const bool music = recipe == "music";
        const fs::path file = audio / (music ? "Music" : "SFX") / (name + (music ? "_MSC.wav" : "_SFX.wav"));
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string bytes = platform::EncodeWav16(1, kRate, samples);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "drovik-soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("drovik-soundgen: %d sounds written under %s\n", written, audio.string().c_str());
    return 0;
}
