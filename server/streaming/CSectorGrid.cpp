// CSectorGrid: cells, entry links and square queries (see CSectorGrid.h).
#include "streaming/CSectorGrid.h"

#include <cmath>

namespace
{
constexpr f32 BOUND_LIMIT = 4000.0f;
constexpr f32 DEFAULT_MIN_X = -2400.0f;
constexpr f32 DEFAULT_MIN_Y = -2000.0f;
constexpr f32 DEFAULT_MAX_X = 1600.0f;
constexpr f32 DEFAULT_MAX_Y = 2000.0f;

f32 BoundOrDefault(f32 fValue, f32 fDefault)
{
    return (fValue < -BOUND_LIMIT || fValue > BOUND_LIMIT) ? fDefault : fValue;
}

i32 ClampCount(i32 nCount)
{
    if (nCount < 1)
        return 1;
    if (nCount > CSectorGrid::MAX_CELLS_PER_AXIS)
        return CSectorGrid::MAX_CELLS_PER_AXIS;
    return nCount;
}
} // namespace

CSectorGrid::~CSectorGrid()
{
    delete[] m_pCells;
}

/*
==================
CSectorGrid::Init

Bounds outside +-4000 take their defaults, then an empty or inverted axis
takes both defaults; cell counts are clamped into 1..100.
==================
*/
void CSectorGrid::Init(f32 fMinX, f32 fMinY, f32 fMaxX, f32 fMaxY, i32 nColumns, i32 nRows)
{
    fMinX = BoundOrDefault(fMinX, DEFAULT_MIN_X);
    fMinY = BoundOrDefault(fMinY, DEFAULT_MIN_Y);
    fMaxX = BoundOrDefault(fMaxX, DEFAULT_MAX_X);
    fMaxY = BoundOrDefault(fMaxY, DEFAULT_MAX_Y);
    // A NaN bound fails both range tests above; the ordering test catches it.
    if (!(fMinX < fMaxX))
    {
        fMinX = DEFAULT_MIN_X;
        fMaxX = DEFAULT_MAX_X;
    }
    if (!(fMinY < fMaxY))
    {
        fMinY = DEFAULT_MIN_Y;
        fMaxY = DEFAULT_MAX_Y;
    }
    m_fMinX = fMinX;
    m_fMinY = fMinY;
    m_fMaxX = fMaxX;
    m_fMaxY = fMaxY;
    m_nColumns = ClampCount(nColumns);
    m_nRows = ClampCount(nRows);
    m_fCellWidth = (m_fMaxX - m_fMinX) / static_cast<f32>(m_nColumns);
    m_fCellHeight = (m_fMaxY - m_fMinY) / static_cast<f32>(m_nRows);

    delete[] m_pCells;
    const i32 nCells = m_nColumns * m_nRows;
    m_pCells = new CSectorGridEntry[nCells];
    for (i32 i = 0; i < nCells; ++i)
    {
        m_pCells[i].pNext = &m_pCells[i];
        m_pCells[i].pPrev = &m_pCells[i];
    }
}

/*
==================
CSectorGrid::CellIndex

The quotient truncated toward zero; a quotient outside the 32-bit range
(including NaN and infinities) counts as negative, as the hardware's
conversion reports it, but without the undefined conversion itself.
==================
*/
i32 CSectorGrid::CellIndex(f32 fOffset, f32 fCellSize, i32 nCount)
{
    const f32 fQuotient = fOffset / fCellSize;
    if (!(fQuotient >= 0.0f) || fQuotient >= 2147483648.0f)
        return 0;
    const i32 nIndex = static_cast<i32>(fQuotient);
    return nIndex >= nCount ? nCount - 1 : nIndex;
}

i32 CSectorGrid::GetColumn(f32 x) const
{
    if (!m_pCells)
        return 0;
    return CellIndex(x - m_fMinX, m_fCellWidth, m_nColumns);
}

i32 CSectorGrid::GetRow(f32 y) const
{
    if (!m_pCells)
        return 0;
    return CellIndex(y - m_fMinY, m_fCellHeight, m_nRows);
}

CSectorGridEntry* CSectorGrid::GetCell(i32 nColumn, i32 nRow)
{
    if (!m_pCells)
        return nullptr;
    nColumn = nColumn < 0 ? 0 : (nColumn >= m_nColumns ? m_nColumns - 1 : nColumn);
    nRow = nRow < 0 ? 0 : (nRow >= m_nRows ? m_nRows - 1 : nRow);
    return &m_pCells[nRow * m_nColumns + nColumn];
}

/*
==================
CSectorGrid::Insert

At the front of the cell's list; a linked entry is removed first. A null
owner would make the entry look like a cell head, so it is not linked.
==================
*/
void CSectorGrid::Insert(void* pOwner, CSectorGridEntry* pEntry, f32 x, f32 y)
{
    if (!m_pCells || !pEntry || !pOwner)
        return;
    if (pEntry->IsLinked())
        Remove(pEntry);
    CSectorGridEntry* pHead = GetCell(GetColumn(x), GetRow(y));
    pEntry->pOwner = pOwner;
    pEntry->pPrev = pHead;
    pEntry->pNext = pHead->pNext;
    pHead->pNext->pPrev = pEntry;
    pHead->pNext = pEntry;
}

void CSectorGrid::Remove(CSectorGridEntry* pEntry)
{
    if (!m_pCells || !pEntry || !pEntry->IsLinked())
        return;
    pEntry->pPrev->pNext = pEntry->pNext;
    pEntry->pNext->pPrev = pEntry->pPrev;
    pEntry->pOwner = nullptr;
    pEntry->pNext = nullptr;
    pEntry->pPrev = nullptr;
}

void CSectorGrid::Move(void* pOwner, CSectorGridEntry* pEntry, f32 x, f32 y)
{
    Remove(pEntry);
    Insert(pOwner, pEntry, x, y);
}

void CSectorGrid::Query(f32 x, f32 y, f32 fRadius, QueryCallback pfnCallback, void* pContext)
{
    if (!pfnCallback)
        return;
    ForEachInSquare(x, y, fRadius, [&](void* pOwner) { pfnCallback(pOwner, pContext); });
}
