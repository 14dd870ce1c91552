// The autopilot's navigation grid and path finder on small hand-made grids.
#include "autopilot/NavGrid.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A grid from rows of text, first row at z = 0: '.' open, '#' blocked, one metre cells.
NavGrid Draw(const std::vector<std::string>& aRows)
{
    NavGrid grid(0.0f, 0.0f, static_cast<float>(aRows.front().size()), static_cast<float>(aRows.size()),
                 1.0f);
    for (size_t z = 0; z < aRows.size(); ++z)
        for (size_t x = 0; x < aRows[z].size(); ++x)
            grid.SetCell({static_cast<int>(x), static_cast<int>(z)}, aRows[z][x] == '.');
    return grid;
}

bool Adjacent(NavGrid::Cell aA, NavGrid::Cell aB)
{
    return std::abs(aA.x - aB.x) <= 1 && std::abs(aA.z - aB.z) <= 1 && !(aA == aB);
}
} // namespace

TEST(NavGrid, PathsGoAroundBlockedCellsWithoutCuttingCornersOrReportNone)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        NavGrid::Cell from, to;
        size_t length; // cells, start and goal included; 0 = no path
    };
    const std::vector<Case> cases = {
        {"open ground: a straight diagonal", {"....", "....", "....", "...."}, {0, 0}, {3, 3}, 4},
        {"a wall with a gap at the far end", {".....", "####.", "....."}, {0, 0}, {0, 2}, 11},
        // Two blocks touching at a corner: the diagonal between them would squeeze through a wall.
        {"no squeezing between diagonal blocks", {".#", "#."}, {0, 0}, {1, 1}, 0},
        {"around one block's corner, not across it", {"..", ".#", ".."}, {1, 0}, {0, 2}, 4},
        {"walled in", {"...", ".#.", "#.#", "..."}, {0, 0}, {1, 3}, 0},
        {"blocked goal", {"..", ".#"}, {0, 0}, {1, 1}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const NavGrid grid = Draw(c.rows);
        const std::vector<NavGrid::Cell> path = grid.FindPath(c.from, c.to);
        ASSERT_EQ(path.size(), c.length);
        if (path.empty())
            continue;
        EXPECT_EQ(path.front(), c.from);
        EXPECT_EQ(path.back(), c.to);
        for (size_t i = 1; i < path.size(); ++i)
        {
            ASSERT_TRUE(Adjacent(path[i - 1], path[i]));
            EXPECT_TRUE(grid.Walkable(path[i]));
            // A diagonal step has both cells beside it open.
            if (path[i].x != path[i - 1].x && path[i].z != path[i - 1].z)
            {
                EXPECT_TRUE(grid.Walkable({path[i].x, path[i - 1].z}));
                EXPECT_TRUE(grid.Walkable({path[i - 1].x, path[i].z}));
            }
        }
    }
}

TEST(NavGrid, AreasOpenAndCloseByCellCentresAndWaysKeepToOpenLines)
{
    // A 20 x 10 m street with a 4 x 6 m building in the middle of it, two-metre cells.
    NavGrid grid(0.0f, 0.0f, 20.0f, 10.0f, 2.0f);
    EXPECT_FALSE(grid.Walkable({0, 0})) << "cells start blocked";
    grid.SetArea(0.0f, 0.0f, 20.0f, 10.0f, true);
    grid.SetArea(8.0f, 0.0f, 12.0f, 6.0f, false);
    EXPECT_TRUE(grid.Walkable(grid.CellAt({7.9f, 0.0f, 1.0f})));
    EXPECT_FALSE(grid.Walkable(grid.CellAt({8.1f, 0.0f, 1.0f})));
    EXPECT_FALSE(grid.Walkable(grid.CellAt({11.9f, 0.0f, 5.9f})));
    EXPECT_TRUE(grid.Walkable(grid.CellAt({12.1f, 0.0f, 1.0f})));
    EXPECT_FALSE(grid.Walkable({-1, 0}));
    EXPECT_FALSE(grid.Walkable({10, 0})) << "outside the grid";

    // From one side of the building to the other: around its top, every leg in an open line.
    const platform::Vector3 from(1.0f, 0.0f, 1.0f);
    const platform::Vector3 to(19.0f, 0.0f, 1.0f);
    const std::vector<platform::Vector3> way = grid.FindWay(from, to);
    ASSERT_GE(way.size(), 2u);
    EXPECT_FLOAT_EQ(way.back().x, 19.0f);
    platform::Vector3 at = from;
    for (const platform::Vector3& point : way)
    {
        EXPECT_TRUE(grid.ClearLine(at, point)) << point.x << ", " << point.z;
        at = point;
    }
    EXPECT_FALSE(grid.ClearLine(from, to)) << "straight through the building";

    // A goal inside the building is reached at the nearest open cell.
    const auto nearest = grid.NearestWalkable(grid.CellAt({10.0f, 0.0f, 1.0f}), 3);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_TRUE(grid.Walkable(*nearest));
    EXPECT_FALSE(grid.NearestWalkable(grid.CellAt({10.0f, 0.0f, 1.0f}), 0).has_value());
}

TEST(NavGrid, GridsSharingSearchBuffersFindTheirOwnPathsInTurn)
{
    // Different sizes and walls, so a search that read the other grid's leftovers (costs, the cells it
    // came from, closed cells) or indexed its buffers by the other's width would go wrong.
    const std::vector<std::string> wide = {"..........", "#########.", "..........", ".#########",
                                           ".........."};
    const std::vector<std::string> narrow = {"...", ".#.", ".#.", ".#.", ".#.", ".#.", "..."};
    const NavGrid wideAlone = Draw(wide);
    const NavGrid narrowAlone = Draw(narrow);
    NavGrid wideShared = Draw(wide);
    NavGrid narrowShared = Draw(narrow);
    narrowShared.ShareSearchWith(wideShared);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(narrowShared.FindPath({0, 6}, {2, 0}), narrowAlone.FindPath({0, 6}, {2, 0}));
        EXPECT_EQ(wideShared.FindPath({0, 0}, {9, 4}), wideAlone.FindPath({0, 0}, {9, 4}));
        EXPECT_EQ(narrowShared.FindPath({1, 0}, {1, 6}), narrowAlone.FindPath({1, 0}, {1, 6}));
        EXPECT_TRUE(wideShared.FindPath({0, 0}, {1, 1}).empty()) << "a goal in the wall";
    }
}

// The cells a short walk reaches, each with the length of its walk round the walls: what the search
// for cover reads, nearest first.
TEST(NavGrid, ReachGivesTheWalkToEachCellWithinTheLimitNearestFirst)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        NavGrid::Cell from, to;
        float limit;
        float walk; // metres to reach `to`; negative: out of reach
    };
    const std::vector<Case> cases = {
        {"along a row", {"....."}, {0, 0}, {4, 0}, 10.0f, 4.0f},
        {"a diagonal step costs its length", {"..", ".."}, {0, 0}, {1, 1}, 10.0f, 1.41421356f},
        {"round a wall and its corners", {"...", "##.", "..."}, {0, 0}, {0, 2}, 10.0f, 6.0f},
        {"beyond the limit", {"....."}, {0, 0}, {4, 0}, 3.5f, -1.0f},
        {"no corner cut between diagonal blocks", {".#", "#."}, {0, 0}, {1, 1}, 10.0f, -1.0f},
        {"from a blocked cell nothing", {"#."}, {0, 0}, {1, 0}, 10.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const NavGrid grid = Draw(c.rows);
        const auto reached = grid.Reach(c.from, c.limit);
        float walk = -1.0f;
        float previous = 0.0f;
        for (const auto& [cell, length] : reached)
        {
            EXPECT_TRUE(grid.Walkable(cell));
            EXPECT_LE(length, c.limit + 1e-4f);
            EXPECT_GE(length, previous) << "nearest first";
            previous = length;
            if (cell == c.to)
            {
                EXPECT_LT(walk, 0.0f) << "each cell once";
                walk = length;
            }
        }
        EXPECT_NEAR(walk, c.walk, 1e-4f);
    }
}
