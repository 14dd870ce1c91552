#pragma once

#include <cstddef>

// Bounds on everything the game reads from disk. Content folders, mods and saves are outside input: a damaged
// or hostile file must be refused with a clear error, never allowed to exhaust the stack, the memory or the
// clock. Every reader takes its numbers from here so the README's content section can list them in one place.
namespace platform::limits
{

// Nesting of any JSON document (scenes, templates, timelines, project settings, sprite sheets, materials,
// physic materials, animation controllers, the preference file). Real content stays below 20; a scene
// takes two levels per object level plus a few for components, which leaves room for kMaxObjectDepth.
inline constexpr int kMaxJsonDepth = 256;
// Nesting of scene-object trees (children inside children), templates included: no tree a scene or a
// template builds is deeper. Real content stays below 10.
inline constexpr int kMaxObjectDepth = 64;
// Templates inside templates, along one chain (a template whose objects name a template, and so on).
inline constexpr int kMaxTemplateNesting = 32;
// Nesting of values in a settings document (lists and dictionaries inside each other).
inline constexpr int kMaxSettingsDepth = 64;
// Scene objects one load may create (a scene or template with every template read on the way), template
// expansion and the prototypes built on the way included; the generated city is well below this.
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
