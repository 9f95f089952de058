// CSectorGrid: bounds fallback, cell lookup at and beyond the edges, query
// coverage and order, and the safety of non-finite positions.
#include "streaming/CSectorGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Checks CSectorGrid through the ids that a query visits. An Owner carries its grid entry inside
// itself; the grid links that entry and hands the owner pointer back to the callback, from which
// Collect builds a list in visiting order. An Owner must therefore stay at its address while it is
// linked.
struct Owner
{
    int nId;
    CSectorGridEntry entry;
};

std::vector<int> Collect(CSectorGrid& grid, f32 x, f32 y, f32 r)
{
    std::vector<int> ids;
    // The lambda captures nothing, so the vector travels through the context pointer. It returns
    // true each time because the tests need the complete walk.
    grid.Query(x, y, r, [](void* pOwner, void* pContext) {
        static_cast<std::vector<int>*>(pContext)->push_back(static_cast<Owner*>(pOwner)->nId);
        return true;
    }, &ids);
    return ids;
}

void InitStreamerGrid(CSectorGrid& grid)
{
    // 4000 units over 50 cells give cells of 80 by 80.
    grid.Init(-2400.0f, -2000.0f, 1600.0f, 2000.0f, 50, 50);
}
} // namespace

TEST(SectorGrid, InitFallsBackOnBadBoundsAndClampsCounts)
{
    struct Case { f32 minX, minY, maxX, maxY; i32 cols, rows; f32 eMinX, eMinY, eMaxX, eMaxY; i32 eCols, eRows; };
    // In the second and fourth rows just x falls back and y keeps the bounds given. A count of 0
    // becomes 1 and 500 becomes 100. NaN compares false with everything, so a plain test for
    // minimum above maximum would let it through.
    const Case cases[] = {
        {5000, -5000, 5000, 5000, 0, 500, -2400, -2000, 1600, 2000, 1, 100},
        {100, -100, 50, 50, 10, 10, -2400, -100, 1600, 50, 10, 10},
        {-2400, -2000, 1600, 2000, 50, 50, -2400, -2000, 1600, 2000, 50, 50},
        {std::nanf(""), 0, 10, 10, 1, 1, -2400, 0, 1600, 10, 1, 1},
    };
    for (const Case& c : cases)
    {
        CSectorGrid grid;
        grid.Init(c.minX, c.minY, c.maxX, c.maxY, c.cols, c.rows);
        EXPECT_EQ(grid.GetMinX(), c.eMinX);
        EXPECT_EQ(grid.GetMinY(), c.eMinY);
        EXPECT_EQ(grid.GetMaxX(), c.eMaxX);
        EXPECT_EQ(grid.GetMaxY(), c.eMaxY);
        EXPECT_EQ(grid.GetColumns(), c.eCols);
        EXPECT_EQ(grid.GetRows(), c.eRows);
    }
    CSectorGrid grid;
    InitStreamerGrid(grid);
    EXPECT_EQ(grid.GetCellWidth(), 80.0f);
    EXPECT_EQ(grid.GetCellHeight(), 80.0f);
}

TEST(SectorGrid, ColumnsAndRowsClampToTheEdgesAndSurviveNonFiniteValues)
{
    CSectorGrid grid;
    InitStreamerGrid(grid);
    EXPECT_EQ(grid.GetColumn(5000.0f), 49);
    EXPECT_EQ(grid.GetColumn(-3000.0f), 0);
    // (0 + 2400) / 80 = 30, and for the row (0 + 2000) / 80 = 25.
    EXPECT_EQ(grid.GetColumn(0.0f), 30);
    EXPECT_EQ(grid.GetRow(0.0f), 25);
    // Just below the border: 1999.999 / 80 is a little under 25 and is cut to 24.
    EXPECT_EQ(grid.GetRow(-1e-3f), 24);
    // Beyond the 32-bit range, NaN and infinities all land in cell 0.
    const f32 fInf = std::numeric_limits<f32>::infinity();
    for (f32 f : {std::nanf(""), fInf, -fInf, 1e30f, -1e30f})
    {
        EXPECT_EQ(grid.GetColumn(f), 0);
        EXPECT_EQ(grid.GetRow(f), 0);
    }
    EXPECT_EQ(grid.GetCell(-5, 1000), grid.GetCell(0, 49));

    Owner a{1, {}};
    // Both coordinates are non-finite, so the entry lands in cell (0, 0), where the query at the
    // lower corner finds it.
    grid.Insert(&a, &a.entry, std::nanf(""), fInf);
    EXPECT_EQ(Collect(grid, -2400.0f, -2000.0f, 0.0f), std::vector<int>{1});
    EXPECT_TRUE(Collect(grid, std::nanf(""), 0.0f, 100.0f).size() <= 1u);
}

TEST(SectorGrid, QueryCoversTheSquareInColumnRowOrderNewestFirst)
{
    CSectorGrid grid;
    InitStreamerGrid(grid);
    // Cell centres of columns 27..32 and rows 22..27 around (0, 0).
    std::vector<Owner> owners;
    // 36 owners fit into 64 places, so no push moves an Owner.
    owners.reserve(64);
    int nId = 0;
    for (int c = 27; c <= 32; ++c)
        for (int r = 22; r <= 27; ++r)
            owners.push_back({nId++, {}});
    nId = 0;
    for (int c = 27; c <= 32; ++c)
        for (int r = 22; r <= 27; ++r, ++nId)
            grid.Insert(&owners[nId], &owners[nId].entry, -2400.0f + 80.0f * c + 40.0f, -2000.0f + 80.0f * r + 40.0f);

    // Radius 150 at (0, 0): columns 28..31, rows 23..26, 16 cells.
    std::vector<int> expected;
    // Column 28, row 23 has id 1 * 6 + 1 = 7. The edges come from -150 and 150: 2250 / 80 and 2550
    // / 80 are cut to 28 and 31.
    for (int c = 28; c <= 31; ++c)
        for (int r = 23; r <= 26; ++r)
            expected.push_back((c - 27) * 6 + (r - 22));
    EXPECT_EQ(Collect(grid, 0.0f, 0.0f, 150.0f), expected);

    // Radius 0 visits just the point's cell (column 30, row 25).
    EXPECT_EQ(Collect(grid, 0.0f, 0.0f, 0.0f), std::vector<int>{3 * 6 + 3});

    // A move inside its own cell brings the entry to the front.
    Owner b{100, {}};
    grid.Insert(&b, &b.entry, 1.0f, 1.0f);
    // Owner 21 is 3 * 6 + 3, the one in column 30, row 25. b was put in front of it, and the move
    // must relink 21 although its cell stays the same.
    grid.Move(&owners[21], &owners[21].entry, 2.0f, 2.0f);
    EXPECT_EQ(Collect(grid, 0.0f, 0.0f, 0.0f), (std::vector<int>{21, 100}));
}

TEST(SectorGrid, RemoveAndOperationsBeforeInitChangeNothing)
{
    CSectorGrid uninit;
    Owner a{1, {}};
    // Without Init the entry stays unlinked, so the same Owner can go into a real grid below.
    uninit.Insert(&a, &a.entry, 0.0f, 0.0f);
    EXPECT_FALSE(a.entry.IsLinked());
    EXPECT_EQ(uninit.GetCell(0, 0), nullptr);
    EXPECT_EQ(uninit.GetColumn(100.0f), 0);
    EXPECT_TRUE(Collect(uninit, 0.0f, 0.0f, 1000.0f).empty());

    CSectorGrid grid;
    InitStreamerGrid(grid);
    grid.Remove(&a.entry); // not linked: nothing
    grid.Insert(&a, &a.entry, 5000.0f, 0.0f);
    // Both x = 5000 and the query at x = 1600 clamp to column 49.
    EXPECT_EQ(Collect(grid, 1600.0f, 0.0f, 0.0f), std::vector<int>{1});
    grid.Insert(&a, &a.entry, -3000.0f, 0.0f); // re-insert moves it
    EXPECT_TRUE(Collect(grid, 1600.0f, 0.0f, 0.0f).empty());
    EXPECT_EQ(Collect(grid, -2400.0f, 0.0f, 0.0f), std::vector<int>{1});
    grid.Remove(&a.entry);
    EXPECT_FALSE(a.entry.IsLinked());
    EXPECT_EQ(a.entry.pOwner, nullptr);
    EXPECT_TRUE(Collect(grid, -2400.0f, 0.0f, 0.0f).empty());
}
