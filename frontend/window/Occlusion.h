#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace platform
{
class Mesh;
}

namespace frontend
{

// The largest box, in the mesh's own space, that the mesh's own outward faces close on all six sides (a
// building's block under its cornice, a crate): what it hides, it hides wholly. False when there is none, or
// the mesh is too detailed to look for one.
bool SolidBoxOf(const platform::Mesh& aMesh, platform::Bounds& aBox);

// A coarse picture of how far the screen is open behind the solid boxes drawn into it, for leaving out
// whatever lies wholly behind them (the next streets' buildings seen down a street). Both sides are kept
// on the safe side: a cell counts as covered only when the whole cell lies inside a box's outline, at the
// box's farthest depth over the cell, and a tested box takes its nearest corner over every cell it could
// touch, so nothing that would show a single pixel is left out.
class OcclusionBuffer
{
public:
    // Cells across the screen; rows follow the aspect.
    static constexpr int kWidth = 160;

    // Starts an empty picture for a perspective view (aViewProjection takes world space to clip space).
    void Begin(const platform::Matrix4x4& aViewProjection, float anAspect);
    // Draws the box aLocal through aWorld (any affine placement) as a solid occluder.
    void AddBox(const platform::Matrix4x4& aWorld, const platform::Bounds& aLocal);
    // Whether the world-space box lies wholly behind what was drawn.
    bool Hidden(const platform::Bounds& aBox) const;
    // Whether anything was drawn since Begin.
    bool Empty() const { return pEmpty; }

private:
    struct Plane
    {
        // Inverse depth over the grid: a * x + b * y + c at grid corner (x, y).
        float a, b, c;
    };

    platform::Matrix4x4 pViewProjection;
    platform::Vector3 pEye;
    // World displacement per unit of depth along the ray through grid corner (x, y): r0 + x rx + y ry.
    platform::Vector3 pRay0, pRayX, pRayY;
    float pNear = 0.0f; // depth of the near plane
    int pHeight = 0;
    bool pEmpty = true;
    // Inverse depth of each cell behind which everything is hidden (0: nothing hidden).
    std::vector<float> pCells;
    std::vector<float> pCorners; // scratch of AddBox
};

} // namespace frontend
