// CPassSchedule: which entities of a pool its per-frame pass visits. A pass
// that walked every live entity would pay a cache miss for each of them every
// frame although most have nothing to do; here an entity is visited only
// when it asked to be: at the first pass whose tick has reached a deadline
// (a wheel of one slot per millisecond, 1024 of them, each entry keeping its
// full 32-bit deadline, so a later revolution does not take it early), or at
// the next pass whatever the tick (two passes may share a tick).
//
// The pass meets the due entities in the order of the pool's live list,
// newest first: every entity carries its creation rank. An entity asked for
// during a pass is visited in that pass when the walk has not reached it yet
// (lower rank), else in the next one, as a walk over the whole list would.
//
// A visit is only a chance to run: the entity tests its own rules as always,
// so a visit with nothing to do changes nothing, and it asks for its next
// visit afterwards. Main thread only.
#pragma once

#include "shared/Types.h"

#include <algorithm>
#include <vector>

// The furthest a deadline may lie ahead of the tick it is asked at.
constexpr u32 PASS_MAX_AHEAD_MS = 0x7FFFFFFFu;

// The deadline of a rule that holds nRemaining ms after nNow (0: now). One
// further ahead than the schedule reads is asked for on the way: that visit
// finds nothing to do and asks again.
inline u32 PassDeadline(u32 nNow, u64 nRemaining)
{
    return nNow + static_cast<u32>(std::min<u64>(nRemaining, PASS_MAX_AHEAD_MS));
}

// The deadline of a rule that holds nDuration ms after nStart, asked at nNow.
inline u32 PassDeadlineAfter(u32 nNow, u32 nStart, u64 nDuration)
{
    const u32 nElapsed = nNow - nStart;
    return PassDeadline(nNow, nElapsed >= nDuration ? 0 : nDuration - nElapsed);
}

template <typename T>
struct CPassScheduleNode
{
    T* pOwner = nullptr;
    CPassScheduleNode* pNext = nullptr;
    CPassScheduleNode* pPrev = nullptr;
    u64 nRank = 0;
    u32 nDeadline = 0;
    u8 nWhere = 0;
};

template <typename T>
class CPassSchedule
{
public:
    using Node = CPassScheduleNode<T>;
    static constexpr u32 WHEEL_SLOTS = 1024;

    CPassSchedule()
    {
        for (Node& slot : m_Wheel)
            InitHead(slot);
        InitHead(m_NextPass);
        InitHead(m_Due);
    }

    CPassSchedule(const CPassSchedule&) = delete;
    CPassSchedule& operator=(const CPassSchedule&) = delete;

    // A new entity's place in the pass order: higher is newer.
    void Attach(T* pOwner, Node& node)
    {
        node.pOwner = pOwner;
        node.nRank = ++m_nLastRank;
    }

    /*
    ==================
    VisitAt

    At the first pass whose tick has reached nDeadline (not before the next
    pass). An entity already waiting keeps the sooner of its two visits.
    Ticks wrap, so the deadline is read within half a wrap of nNow: one up to
    PASS_MAX_AHEAD_MS after it waits; one on it or behind it has been reached and
    goes to the next pass (on the wheel it would wait a whole wrap of the
    tick). A rule further ahead asks for a visit on the way (PassDeadline).
    ==================
    */
    void VisitAt(Node& node, u32 nDeadline, u32 nNow)
    {
        Prime(nNow);
        if (node.nWhere == DUE || node.nWhere == NEXT_PASS)
            return;
        if (static_cast<i32>(nDeadline - nNow) <= 0)
        {
            Unlink(node);
            LinkBefore(m_NextPass, node, NEXT_PASS);
            return;
        }
        if (node.nWhere == WHEEL)
        {
            if (Ahead(nDeadline) >= Ahead(node.nDeadline))
                return;
            Unlink(node);
        }
        node.nDeadline = nDeadline;
        const u32 nSlot = nDeadline & (WHEEL_SLOTS - 1);
        LinkBefore(m_Wheel[nSlot], node, WHEEL);
        m_anOccupied[nSlot / 64] |= 1ull << (nSlot % 64);
    }

    /*
    ==================
    VisitSoon

    In the pass under way when it has not reached the entity yet, else in
    the next pass.
    ==================
    */
    void VisitSoon(Node& node)
    {
        if (node.nWhere == DUE)
            return;
        if (m_bPassing && node.nRank < m_nCursor)
        {
            Unlink(node);
            Node* pAfter = m_Due.pNext;
            while (pAfter != &m_Due && pAfter->nRank > node.nRank)
                pAfter = pAfter->pNext;
            LinkBefore(*pAfter, node, DUE);
            return;
        }
        if (node.nWhere == NEXT_PASS)
            return;
        Unlink(node);
        LinkBefore(m_NextPass, node, NEXT_PASS);
    }

    void Cancel(Node& node) { Unlink(node); }

    /*
    ==================
    BeginPass

    Gathers what is due at nNow, newest first; false, and no pass under
    way, when nothing is (with nothing scheduled only a counter is read).
    ==================
    */
    bool BeginPass(u32 nNow)
    {
        Prime(nNow);
        const u32 nGap = nNow - m_nDrained;
        m_nDrained = nNow;
        if (m_nLinked == 0)
            return false;
        return GatherDue(nNow - nGap, nGap);
    }

    // The walk stands on the entity of this rank.
    void SetCursor(const Node& node) { m_nCursor = node.nRank; }

    // The newest entity still due in this pass, taken off the list; null
    // when none is left.
    T* TakeDue()
    {
        if (m_Due.pNext == &m_Due)
            return nullptr;
        Node& node = *m_Due.pNext;
        Unlink(node);
        return node.pOwner;
    }

    // True, and off the list, when the entity is due in this pass.
    bool TakeIfDue(Node& node)
    {
        if (node.nWhere != DUE)
            return false;
        Unlink(node);
        return true;
    }

    void EndPass()
    {
        m_bPassing = false;
        // Nothing should be left; whatever is goes to the next pass.
        while (m_Due.pNext != &m_Due)
        {
            Node& node = *m_Due.pNext;
            Unlink(node);
            LinkBefore(m_NextPass, node, NEXT_PASS);
        }
    }

private:
    enum : u8
    {
        NONE = 0,
        WHEEL,
        NEXT_PASS,
        DUE,
    };

    static void InitHead(Node& head)
    {
        head.pNext = &head;
        head.pPrev = &head;
    }

    void LinkBefore(Node& at, Node& node, u8 nWhere)
    {
        ++m_nLinked;
        node.pNext = &at;
        node.pPrev = at.pPrev;
        at.pPrev->pNext = &node;
        at.pPrev = &node;
        node.nWhere = nWhere;
    }

    void Unlink(Node& node)
    {
        if (node.nWhere == NONE)
            return;
        --m_nLinked;
        node.pPrev->pNext = node.pNext;
        node.pNext->pPrev = node.pPrev;
        if (node.nWhere == WHEEL)
        {
            const u32 nSlot = node.nDeadline & (WHEEL_SLOTS - 1);
            if (m_Wheel[nSlot].pNext == &m_Wheel[nSlot])
                m_anOccupied[nSlot / 64] &= ~(1ull << (nSlot % 64));
        }
        node.pNext = nullptr;
        node.pPrev = nullptr;
        node.nWhere = NONE;
    }

    // How far past the drained tick a deadline lies; one on the drained tick
    // itself is a whole wrap of the tick away.
    u32 Ahead(u32 nDeadline) const { return nDeadline - m_nDrained - 1; }

    void Prime(u32 nNow)
    {
        if (m_bPrimed)
            return;
        m_bPrimed = true;
        m_nDrained = nNow - 1;
    }

    // The wheel's slots of the ticks after nFrom up to nFrom + nGap, then
    // the entries waiting for the next pass.
    [[gnu::noinline]] bool GatherDue(u32 nFrom, u32 nGap)
    {
        if (nGap != 0)
        {
            const u32 nSlots = nGap < WHEEL_SLOTS ? nGap : WHEEL_SLOTS;
            for (u32 i = 1; i <= nSlots; ++i)
            {
                const u32 nSlot = (nFrom + i) & (WHEEL_SLOTS - 1);
                if (!(m_anOccupied[nSlot / 64] & (1ull << (nSlot % 64))))
                    continue;
                Node& slot = m_Wheel[nSlot];
                for (Node* pNode = slot.pNext; pNode != &slot;)
                {
                    Node* pNext = pNode->pNext;
                    if (pNode->nDeadline - nFrom - 1 < nGap)
                        Gather(*pNode);
                    pNode = pNext;
                }
            }
        }
        while (m_NextPass.pNext != &m_NextPass)
            Gather(*m_NextPass.pNext);
        if (m_Gathered.empty())
            return false;
        std::sort(m_Gathered.begin(), m_Gathered.end(), [](const Node* a, const Node* b) { return a->nRank > b->nRank; });
        for (Node* pNode : m_Gathered)
            LinkBefore(m_Due, *pNode, DUE);
        m_Gathered.clear();
        m_bPassing = true;
        m_nCursor = ~0ull;
        return true;
    }

    void Gather(Node& node)
    {
        Unlink(node);
        m_Gathered.push_back(&node);
    }

    // What every pass reads first, together; the wheel last.
    u32 m_nLinked = 0;
    u32 m_nDrained = 0;
    bool m_bPrimed = false;
    bool m_bPassing = false;
    u64 m_nCursor = ~0ull;
    u64 m_nLastRank = 0;
    Node m_NextPass;
    Node m_Due;
    std::vector<Node*> m_Gathered;
    // One bit per slot that holds an entry, so that a pass over ticks with
    // nothing due touches no slot.
    u64 m_anOccupied[WHEEL_SLOTS / 64] = {};
    Node m_Wheel[WHEEL_SLOTS];
};
