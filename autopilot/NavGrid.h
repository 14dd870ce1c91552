#pragma once

#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform
{
class SceneObject;
}

// The walkable ground of a level as square cells on the horizontal plane (x, z), for the autopilot's
// path finder. Cells start blocked; areas are opened (streets, pavements) and closed again (buildings).
class NavGrid
{
public:
    struct Cell
    {
        int x = 0;
        int z = 0;
        bool operator==(const Cell&) const = default;
    };

    // Covers minX..maxX, minZ..maxZ (metres) with cells of aCellSize metres a side.
    NavGrid(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float aCellSize);

    // Opens or closes every cell whose centre lies inside the rectangle.
    void SetArea(float aMinX, float aMinZ, float aMaxX, float aMaxZ, bool aWalkable);
    void SetCell(Cell aCell, bool aWalkable);

    int Width() const { return pWidth; }
    int Depth() const { return pDepth; }
    float CellSize() const { return pCellSize; }
    bool Inside(Cell aCell) const
    {
        return aCell.x >= 0 && aCell.z >= 0 && aCell.x < pWidth && aCell.z < pDepth;
    }
    bool Walkable(Cell aCell) const;
    Cell CellAt(const platform::Vector3& aPoint) const;
    // The cell's centre at height 0.
    platform::Vector3 Centre(Cell aCell) const;
    // The walkable cell nearest to aCell within aRadius cells (aCell itself when walkable).
    std::optional<Cell> NearestWalkable(Cell aCell, int aRadius) const;

    // A* over the eight neighbours; a diagonal step needs both cells beside it open, so a path never
    // cuts a building's corner. Start and goal included; empty when no path joins them.
    std::vector<Cell> FindPath(Cell aStart, Cell aGoal) const;
    // The path between two points, from the walkable cells nearest to each, thinned to the corners a
    // walker needs (each next point in a straight open line from the one before); empty when none.
    std::vector<platform::Vector3> FindWay(const platform::Vector3& aFrom,
                                           const platform::Vector3& aTo) const;
    // This grid's searches use anOther's working lists from now on (and keep them alive). Grids of one
    // level searched in turn need only one set, which on the whole map is megabytes.
    void ShareSearchWith(const NavGrid& anOther) { pSearch = anOther.pSearch; }
    // The open cells a walker reaches from aFrom within aMetres of walking (eight neighbours, no corner
    // cut, as FindPath), each with the length of its walk; nearest first.
    std::vector<std::pair<Cell, float>> Reach(Cell aFrom, float aMetres) const;
    // Every cell on the straight line between the two points is open.
    bool ClearLine(const platform::Vector3& aFrom, const platform::Vector3& aTo) const;

    // From the running level: the render bounds of everything under "Street" (roads, crossings,
    // pavements) opened, or the "WorldBounds" ground when there are no streets; everything under
    // "Buildings" closed, grown by aClearance metres so a walker's body keeps off the walls.
    static NavGrid FromLevel(float aCellSize, float aClearance);

private:
    size_t Index(Cell aCell) const { return static_cast<size_t>(aCell.z) * pWidth + aCell.x; }

    float pMinX = 0.0f;
    float pMinZ = 0.0f;
    float pCellSize = 1.0f;
    int pWidth = 0;
    int pDepth = 0;
    std::vector<uint8_t> pWalkable;

    // The search's working lists, kept between searches: a cell counts as untouched unless its mark
    // is the current search's, so a search costs what it visits rather than the whole grid. Sized for
    // the largest grid sharing them.
    struct Search
    {
        std::vector<uint32_t> mark;
        std::vector<float> cost;
        std::vector<int32_t> from;
        std::vector<uint8_t> closed;
        std::vector<std::pair<float, int32_t>> open;
        uint32_t current = 0;
    };
    std::shared_ptr<Search> pSearch = std::make_shared<Search>();
};
