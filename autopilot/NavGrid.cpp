/*
 * Marks rectangles of ground as open or closed in a grid of one byte per cell, then searches that
 * grid for walks. FromLevel fills it from render bounds, opening first and closing after. FindWay
 * moves both ends onto open cells, has FindPath join them cell by cell, and thins the result with
 * ClearLine. FindPath writes to the lists behind pSearch although it is const, and copied grids
 * share those lists as well, so two searches on them must not overlap in time. Reach keeps its own
 * lists.
 */
#include "autopilot/NavGrid.h"

#include "platform/core/Bounds.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

using platform::Bounds;
using platform::SceneObject;
using platform::Vector3;

namespace
{
// The square root of 2: a diagonal step's length in cells.
constexpr float kDiagonal = 1.41421356f;

// Each open neighbour a walker can step to from aCell, with the step's length in cells: eight
// directions, no corner cut past a closed cell. Always in one order, so searches tie the same way.
template <class Step> void ForEachStep(const NavGrid& aGrid, NavGrid::Cell aCell, Step&& aStep)
{
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
        {
            if (dx == 0 && dz == 0)
                continue;
            const NavGrid::Cell n{aCell.x + dx, aCell.z + dz};
            if (!aGrid.Walkable(n))
                continue;
            const bool diagonal = dx != 0 && dz != 0;
            if (diagonal &&
                (!aGrid.Walkable({aCell.x + dx, aCell.z}) || !aGrid.Walkable({aCell.x, aCell.z + dz})))
                continue;
            aStep(n, diagonal ? kDiagonal : 1.0f);
        }
}
} // namespace

// The lower limit on the cell size keeps the divisions by it finite. Sizes round up, so a part
// cell at the far edge is covered (10.5 m in 1 m cells gives 11), and an empty or reversed
// rectangle still gets one cell.
NavGrid::NavGrid(float aMinX, float aMinZ, float aMaxX, float aMaxZ, float aCellSize)
    : pMinX(aMinX), pMinZ(aMinZ), pCellSize(std::max(aCellSize, 0.01f))
{
    pWidth = std::max(1, static_cast<int>(std::ceil((aMaxX - aMinX) / pCellSize)));
    pDepth = std::max(1, static_cast<int>(std::ceil((aMaxZ - aMinZ) / pCellSize)));
    pWalkable.assign(static_cast<size_t>(pWidth) * pDepth, 0);
}

void NavGrid::SetArea(float aMinX, float aMinZ, float aMaxX, float aMaxZ, bool aWalkable)
{
    // Cells whose centre is inside: first x with minX + (x + 0.5) * size >= aMinX.
    const int x0 = std::max(0, static_cast<int>(std::ceil((aMinX - pMinX) / pCellSize - 0.5f)));
    const int z0 = std::max(0, static_cast<int>(std::ceil((aMinZ - pMinZ) / pCellSize - 0.5f)));
    // Rounding down here and up above keeps only cells whose centre is inside. With 1 m cells from
    // 0, the span 0.6 to 2.4 gives x0 = 1 and x1 = 1, as centres 0.5 and 2.5 lie outside. A span
    // between two centres gives x1 < x0 and changes nothing; parts beyond the grid are cut off.
    const int x1 = std::min(pWidth - 1, static_cast<int>(std::floor((aMaxX - pMinX) / pCellSize - 0.5f)));
    const int z1 = std::min(pDepth - 1, static_cast<int>(std::floor((aMaxZ - pMinZ) / pCellSize - 0.5f)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            pWalkable[Index({x, z})] = aWalkable ? 1 : 0;
}

void NavGrid::SetCell(Cell aCell, bool aWalkable)
{
    if (Inside(aCell))
        pWalkable[Index(aCell)] = aWalkable ? 1 : 0;
}

bool NavGrid::Walkable(Cell aCell) const
{
    // Cells off the grid count as closed, so the searches can ask about neighbours past the edge
    // without a check of their own. Inside must come first, as it guards the index.
    return Inside(aCell) && pWalkable[Index(aCell)] != 0;
}

NavGrid::Cell NavGrid::CellAt(const Vector3& aPoint) const
{
    // Floor rather than a plain cast, which rounds towards zero: a point 0.3 cells before the edge
    // must give -1, outside the grid, and not cell 0.
    return {static_cast<int>(std::floor((aPoint.x - pMinX) / pCellSize)),
            static_cast<int>(std::floor((aPoint.z - pMinZ) / pCellSize))};
}

Vector3 NavGrid::Centre(Cell aCell) const
{
    return {pMinX + (static_cast<float>(aCell.x) + 0.5f) * pCellSize, 0.0f,
            pMinZ + (static_cast<float>(aCell.z) + 0.5f) * pCellSize};
}

std::optional<NavGrid::Cell> NavGrid::NearestWalkable(Cell aCell, int aRadius) const
{
    if (Walkable(aCell))
        return aCell;
    // Rings outwards; within a ring the nearest by straight distance wins.
    for (int r = 1; r <= aRadius; ++r)
    {
        std::optional<Cell> best;
        int bestDistance = std::numeric_limits<int>::max();
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx)
            {
                // Only the rim of the square is new; the inside was covered by smaller rings.
                if (std::max(std::abs(dx), std::abs(dz)) != r)
                    continue;
                const Cell c{aCell.x + dx, aCell.z + dz};
                const int d = dx * dx + dz * dz;
                // The strict comparison keeps the first of equally near cells, so the choice is
                // the same each time.
                if (Walkable(c) && d < bestDistance)
                {
                    best = c;
                    bestDistance = d;
                }
            }
        // The first ring with an open cell ends the search, so a corner of ring 3 (squared
        // distance 18) is taken before a straight cell of ring 4 (16).
        if (best)
            return best;
    }
    return std::nullopt;
}

std::vector<NavGrid::Cell> NavGrid::FindPath(Cell aStart, Cell aGoal) const
{
    if (!Walkable(aStart) || !Walkable(aGoal))
        return {};
    const size_t count = pWalkable.size();
    Search& s = *pSearch;
    // Starts the marks afresh when this grid needs longer lists or the counter is about to wrap to
    // 0. The lists never shrink, since a larger grid may share them. Only the marks need clearing,
    // because touch resets the other values before their first use.
    if (s.mark.size() < count || s.current == std::numeric_limits<uint32_t>::max())
    {
        const size_t size = std::max(count, s.mark.size());
        s.mark.assign(size, 0);
        s.cost.resize(size);
        s.from.resize(size);
        s.closed.resize(size);
        s.current = 0;
    }
    // A new number makes every cell untouched at once. It is at least 1, so a cleared mark of 0
    // never matches.
    const uint32_t mark = ++s.current;
    auto touch = [&s, mark](int32_t anIndex)
    {
        const auto i = static_cast<size_t>(anIndex);
        if (s.mark[i] != mark)
        {
            s.mark[i] = mark;
            s.cost[i] = std::numeric_limits<float>::infinity();
            s.from[i] = -1;
            s.closed[i] = 0;
        }
        return i;
    };
    // The length of the walk if nothing were in the way: diagonal steps for the shorter side,
    // straight ones for the rest. For 5 by 2 cells that is 5 + 0.414 * 2, about 5.83. It must not
    // exceed the real walk, or the path found might not be the shortest.
    auto heuristic = [&](Cell c)
    {
        const float dx = static_cast<float>(std::abs(c.x - aGoal.x));
        const float dz = static_cast<float>(std::abs(c.z - aGoal.z));
        return std::max(dx, dz) + (kDiagonal - 1.0f) * std::min(dx, dz);
    };
    // Ties go to the lower cell index, so the path is the same on every run.
    using Open = std::pair<float, int32_t>;
    std::vector<Open>& open = s.open;
    open.clear();
    const auto later = std::greater<Open>();
    const auto start = static_cast<int32_t>(Index(aStart));
    const auto goal = static_cast<int32_t>(Index(aGoal));
    s.cost[touch(start)] = 0.0f;
    // The goal's closed flag is read after the loop even if the search never gets there; without
    // this it could be left over from an earlier search.
    touch(goal);
    open.emplace_back(heuristic(aStart), start);
    while (!open.empty())
    {
        std::pop_heap(open.begin(), open.end(), later);
        const int32_t current = open.back().second;
        open.pop_back();
        const size_t ci = touch(current);
        // A cell is queued again whenever a shorter walk to it turns up, and the older entries
        // stay in the heap. The cheapest comes out first, so later ones are skipped.
        if (s.closed[ci] != 0)
            continue;
        s.closed[ci] = 1;
        if (current == goal)
            break;
        // Undoes Index: with a width of 10, cell {3, 2} is 23, and 23 gives back 3 and 2.
        const Cell c{current % pWidth, current / pWidth};
        ForEachStep(*this, c,
                    [&](Cell n, float aLength)
                    {
                        const auto ni = static_cast<int32_t>(Index(n));
                        const size_t nt = touch(ni);
                        const float step = s.cost[ci] + aLength;
                        if (step < s.cost[nt])
                        {
                            s.cost[nt] = step;
                            s.from[nt] = current;
                            open.emplace_back(step + heuristic(n), ni);
                            std::push_heap(open.begin(), open.end(), later);
                        }
                    });
    }
    if (s.closed[static_cast<size_t>(goal)] == 0)
        return {};
    std::vector<Cell> path;
    // Walks back from the goal to the start, whose from is -1. Equal start and goal give a path of
    // one cell.
    for (int32_t at = goal; at != -1; at = s.from[static_cast<size_t>(at)])
        path.push_back({at % pWidth, at / pWidth});
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<std::pair<NavGrid::Cell, float>> NavGrid::Reach(Cell aFrom, float aMetres) const
{
    std::vector<std::pair<Cell, float>> reached;
    if (!Walkable(aFrom))
        return reached;
    // A small search of its own over the square the walk can reach: a few hundred cells, not the map.
    const float limit = aMetres / pCellSize;
    // No walk within the limit gets more than radius cells away on either axis, so a square of
    // this half-width holds them all. For 10 m in 0.5 m cells the radius is 20 and the side 41.
    const int radius = static_cast<int>(std::ceil(limit));
    const int side = 2 * radius + 1;
    std::vector<float> best(static_cast<size_t>(side) * side, std::numeric_limits<float>::infinity());
    auto known = [&](Cell aCell) -> float&
    { return best[static_cast<size_t>(aCell.z - aFrom.z + radius) * side + (aCell.x - aFrom.x + radius)]; };
    using Open = std::pair<float, int32_t>;
    std::vector<Open> open{{0.0f, static_cast<int32_t>(Index(aFrom))}};
    known(aFrom) = 0.0f;
    const auto later = std::greater<Open>();
    while (!open.empty())
    {
        std::pop_heap(open.begin(), open.end(), later);
        const float cost = open.back().first;
        const int32_t current = open.back().second;
        open.pop_back();
        const Cell c{current % pWidth, current / pWidth};
        // An entry overtaken by a shorter walk; skipping it reports each cell once, with its least
        // length.
        if (cost > known(c))
            continue;
        reached.emplace_back(c, cost * pCellSize);
        ForEachStep(*this, c,
                    [&](Cell n, float aLength)
                    {
                        const float step = cost + aLength;
                        // This test must come before known(n), which has no bounds check and
                        // relies on the limit to stay inside the square.
                        if (step > limit)
                            return;
                        float& seen = known(n);
                        if (seen <= step)
                            return;
                        seen = step;
                        open.emplace_back(step, static_cast<int32_t>(Index(n)));
                        std::push_heap(open.begin(), open.end(), later);
                    });
    }
    return reached;
}

bool NavGrid::ClearLine(const Vector3& aFrom, const Vector3& aTo) const
{
    const float dx = aTo.x - aFrom.x;
    const float dz = aTo.z - aFrom.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Samples a quarter cell apart, so no cell the line crosses is stepped over.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (pCellSize * 0.25f))));
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        if (!Walkable(CellAt({aFrom.x + dx * t, 0.0f, aFrom.z + dz * t})))
            return false;
    }
    return true;
}

std::vector<Vector3> NavGrid::FindWay(const Vector3& aFrom, const Vector3& aTo) const
{
    const std::optional<Cell> start = NearestWalkable(CellAt(aFrom), 8);
    // The goal may be moved much farther than the start, so a target inside a closed area can
    // still be approached. The way then ends at the centre of the cell found, not at aTo.
    const std::optional<Cell> goal = NearestWalkable(CellAt(aTo), 40);
    if (!start || !goal)
        return {};
    const std::vector<Cell> cells = FindPath(*start, *goal);
    if (cells.empty())
        return {};
    std::vector<Vector3> way;
    Vector3 at = Centre(cells.front());
    size_t i = 0;
    while (i + 1 < cells.size())
    {
        // The farthest cell still in a straight open line from here.
        size_t next = i + 1;
        // The next cell is accepted untested, since FindPath has already shown that step to be
        // open; this also moves i forward on every pass. Looking ahead stops at the first cell out
        // of line.
        while (next + 1 < cells.size() && ClearLine(at, Centre(cells[next + 1])))
            ++next;
        at = Centre(cells[next]);
        way.push_back(at);
        i = next;
    }
    // Start and goal share a cell: its centre is returned, so an empty result always means that no
    // way was found.
    if (way.empty())
        way.push_back(at);
    return way;
}

NavGrid NavGrid::FromLevel(float aCellSize, float aClearance)
{
    auto boundsOf = [](SceneObject* aRoot, std::vector<Bounds>& anOut)
    {
        if (aRoot == nullptr)
            return;
        // Only direct children are visited, and each gives one rectangle if it is active and has
        // render bounds.
        for (int i = 0; i < aRoot->ChildCount(); ++i)
        {
            SceneObject* child = aRoot->GetChild(i);
            Bounds b;
            if (child != nullptr && child->ActiveInHierarchy() &&
                platform::Renderer::RenderBoundsOf(*child, b))
                anOut.push_back(b);
        }
    };
    std::vector<Bounds> open;
    std::vector<Bounds> closed;
    boundsOf(platform::FindObject("Street"), open);
    // Also taken when "Street" exists but none of its children gave bounds.
    if (open.empty())
        if (SceneObject* ground = platform::FindObject("WorldBounds/Ground"))
        {
            Bounds b;
            if (platform::Renderer::RenderBoundsOf(*ground, b))
                open.push_back(b);
        }
    boundsOf(platform::FindObject("Buildings"), closed);

    Bounds all;
    bool any = false;
    for (const Bounds& b : open)
    {
        // The first bounds replace the default ones, whose values would otherwise count towards
        // the grid's extent.
        if (!any)
            all = b;
        all.Encapsulate(b);
        any = true;
    }
    // With no ground at all the grid is a single closed cell, so every search on it comes back
    // empty.
    if (!any)
        return NavGrid(0.0f, 0.0f, aCellSize, aCellSize, aCellSize);
    NavGrid grid(all.Min().x, all.Min().z, all.Max().x, all.Max().z, aCellSize);
    for (const Bounds& b : open)
        grid.SetArea(b.Min().x, b.Min().z, b.Max().x, b.Max().z, true);
    // Closing has to follow opening, because the last call for a cell wins: a street reaching
    // under a building or its margin would open those cells again. A wall at x = 10 with a
    // clearance of 0.5 closes centres from 9.5 on.
    for (const Bounds& b : closed)
        grid.SetArea(b.Min().x - aClearance, b.Min().z - aClearance, b.Max().x + aClearance,
                     b.Max().z + aClearance, false);
    return grid;
}
