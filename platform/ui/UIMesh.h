#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

class Texture2D;

// One corner of an interface triangle.
struct UIVertex
{
    Vector3 position; // the graphic's own space while a graphic builds it; screen pixels in draw lists
    Color32 color;
    Vector2 uv; // into the texture, (0, 0) at its bottom left
};

// The triangles of one graphic and the texture they sample (none: plain colour).
struct UIMesh
{
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle, into vertices
    std::shared_ptr<const Texture2D> texture;

    void Clear()
    {
        vertices.clear();
        indices.clear();
        texture.reset();
    }
    // Corners bottom left, top left, top right, bottom right; two triangles.
    void AddQuad(const UIVertex& aBottomLeft, const UIVertex& aTopLeft, const UIVertex& aTopRight,
                 const UIVertex& aBottomRight)
    {
        const auto first = static_cast<uint32_t>(vertices.size());
        vertices.push_back(aBottomLeft);
        vertices.push_back(aTopLeft);
        vertices.push_back(aTopRight);
        vertices.push_back(aBottomRight);
        indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
    void AddTriangle(const UIVertex& aA, const UIVertex& aB, const UIVertex& aC)
    {
        const auto first = static_cast<uint32_t>(vertices.size());
        vertices.push_back(aA);
        vertices.push_back(aB);
        vertices.push_back(aC);
        indices.insert(indices.end(), {first, first + 1, first + 2});
    }
};

} // namespace platform
