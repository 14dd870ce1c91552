#pragma once

#include <cstddef>

// Bounds on everything the game reads from disk. Content folders, mods and saves are outside input: a damaged
// or hostile file must be refused with a clear error, never allowed to exhaust the stack, the memory or the
// clock. Every reader takes its numbers from here so the README's content section can list them in one place.
namespace platform::limits
{

// Nesting of any JSON document (scenes, templates, timelines, project settings, sprite sheets, materials,
// animation controllers, the preference file, glTF). Real content stays below 20.
inline constexpr int kMaxJsonDepth = 64;
// Nesting of scene-object trees in one scene or template file (children inside children).
inline constexpr int kMaxObjectDepth = 64;
// Nesting of values in a settings document (lists and dictionaries inside each other).
inline constexpr int kMaxSettingsDepth = 64;
// Scene objects one load may create, template expansion included; the generated city is well below this.
inline constexpr std::size_t kMaxObjectsPerLoad = 200'000;

// File sizes, in bytes.
inline constexpr std::size_t kMaxJsonFileBytes = 64u << 20;     // scenes, templates, timelines, ...
inline constexpr std::size_t kMaxSettingsFileBytes = 16u << 20; // settings documents and language files
inline constexpr std::size_t kMaxPreferenceFileBytes = 16u << 20;
inline constexpr std::size_t kMaxSoundFileBytes = 64u << 20;
inline constexpr std::size_t kMaxImageFileBytes = 32u << 20;
inline constexpr std::size_t kMaxModelFileBytes = 128u << 20;
inline constexpr std::size_t kMaxFontFileBytes = 32u << 20;

// Decoded textures: each side, and the whole image in pixels (RGBA, so 4 bytes each).
inline constexpr int kMaxTextureSide = 8192;
inline constexpr std::size_t kMaxTexturePixels = std::size_t{8192} * 4096;

} // namespace platform::limits
