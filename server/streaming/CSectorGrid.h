// CSectorGrid: which entities of one kind lie near a point of the x/y plane.
// A rectangle is cut into equal cells; each entity keeps one entry of its own,
// linked into the cell of its last stored position. A query hands every entry
// of the cells that cover a square around a point to a callback; it makes no
// distance test, so callers test distances themselves. Main thread only.
#pragma once

#include "shared/Types.h"

// An entity's entry, or a cell's list head (owner null). While linked, the
// entry is in a circular doubly linked list whose head is the cell.
struct CSectorGridEntry
{
    void* pOwner = nullptr;
    CSectorGridEntry* pNext = nullptr;
    CSectorGridEntry* pPrev = nullptr;

    bool IsLinked() const { return pNext != nullptr; }
};

class CSectorGrid
{
public:
    // The callback's result is ignored: every covered entry is visited.
    using QueryCallback = bool (*)(void* pOwner, void* pContext);

    static constexpr i32 MAX_CELLS_PER_AXIS = 100;

    CSectorGrid() = default;
    ~CSectorGrid();

    CSectorGrid(const CSectorGrid&) = delete;
    CSectorGrid& operator=(const CSectorGrid&) = delete;

    void Init(f32 fMinX, f32 fMinY, f32 fMaxX, f32 fMaxY, i32 nColumns, i32 nRows);

    i32 GetColumn(f32 x) const;
    i32 GetRow(f32 y) const;
    CSectorGridEntry* GetCell(i32 nColumn, i32 nRow);

    void Insert(void* pOwner, CSectorGridEntry* pEntry, f32 x, f32 y);
    void Remove(CSectorGridEntry* pEntry);
    void Move(void* pOwner, CSectorGridEntry* pEntry, f32 x, f32 y);

    void Query(f32 x, f32 y, f32 fRadius, QueryCallback pfnCallback, void* pContext);

    // The same walk with an inlined visitor (the streamer's hot loops).
    template <typename TVisitor>
    void ForEachInSquare(f32 x, f32 y, f32 fRadius, TVisitor&& visitor);

    f32 GetMinX() const { return m_fMinX; }
    f32 GetMinY() const { return m_fMinY; }
    f32 GetMaxX() const { return m_fMaxX; }
    f32 GetMaxY() const { return m_fMaxY; }
    f32 GetCellWidth() const { return m_fCellWidth; }
    f32 GetCellHeight() const { return m_fCellHeight; }
    i32 GetColumns() const { return m_nColumns; }
    i32 GetRows() const { return m_nRows; }

private:
    static i32 CellIndex(f32 fOffset, f32 fCellSize, i32 nCount);

    f32 m_fMinX = 0.0f;
    f32 m_fMinY = 0.0f;
    f32 m_fMaxX = 0.0f;
    f32 m_fMaxY = 0.0f;
    f32 m_fCellWidth = 0.0f;
    f32 m_fCellHeight = 0.0f;
    i32 m_nColumns = 0;
    i32 m_nRows = 0;
    CSectorGridEntry* m_pCells = nullptr;
};

/*
==================
CSectorGrid::ForEachInSquare

Columns ascending, rows ascending within each column, each cell front to
back; the next entry is taken after the visitor returns, so the visitor must
not move or remove entries of this grid.
==================
*/
template <typename TVisitor>
void CSectorGrid::ForEachInSquare(f32 x, f32 y, f32 fRadius, TVisitor&& visitor)
{
    if (!m_pCells)
        return;
    const i32 nLastColumn = GetColumn(static_cast<f32>(x + fRadius));
    const i32 nFirstRow = GetRow(static_cast<f32>(y - fRadius));
    const i32 nLastRow = GetRow(static_cast<f32>(y + fRadius));
    const i32 nFirstColumn = GetColumn(static_cast<f32>(x - fRadius));
    for (i32 nColumn = nFirstColumn; nColumn <= nLastColumn; ++nColumn)
    {
        for (i32 nRow = nFirstRow; nRow <= nLastRow; ++nRow)
        {
            CSectorGridEntry* pHead = &m_pCells[nRow * m_nColumns + nColumn];
            for (CSectorGridEntry* pEntry = pHead->pNext; pEntry != pHead; pEntry = pEntry->pNext)
                visitor(pEntry->pOwner);
        }
    }
}
