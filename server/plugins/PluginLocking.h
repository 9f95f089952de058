// The locking kinds of the plugin event dispatch, over the entities' lock
// base IRefCounter. Included only by the dispatch file, which instantiates
// them.
//
// Every kind offers the event to plugins 0 .. count - 1 in load order, skips a
// null slot without any lock or call, reads each slot anew at each call, and
// combines the results by the slot's rule. Locks and releases are always
// paired. A release may destroy the entity (when a plugin deleted it and no
// other lock holds it); after that the entity is never touched again.
#pragma once

#include "plugins/CPluginManager.h"
#include "refcounter.h"

#include <type_traits>

namespace PluginLocking
{
// Calls one plugin's function; a function without a result counts as 1.
template <typename R, typename... Params, typename... Args>
inline i32 CallSlot(R (*pfnSlot)(Params...), Args... args)
{
    if constexpr (std::is_void_v<R>)
    {
        pfnSlot(args...);
        return 1;
    }
    else
    {
        return pfnSlot(args...) != 0 ? 1 : 0;
    }
}

// Folds one plugin's result into the combined one; false ends the loop.
inline bool Combine(EPluginResult eRule, i32 nResult, i32& nCombined)
{
    if (nResult != 0)
        return true;
    if (eRule == EPluginResult::All)
        nCombined = 0;
    else if (eRule == EPluginResult::FirstZero)
    {
        nCombined = 0;
        return false;
    }
    return true;
}

// Releases a lock; true when that release destroyed the entity, or the
// entity is now pending deletion.
inline bool ReleaseAndTestGone(IRefCounter* pEntity)
{
    if (pEntity->Unlock())
        return true;
    return pEntity->m_bDeletePending != 0;
}
// The loop of every kind: plugins 0 .. count - 1 in load order, each slot read
// anew and a null one skipped without any lock or call. The kind's step calls
// the slot (with its locks) and returns false to end the loop. AlwaysOne gives
// 1 whatever the plugins returned.
template <typename Tables, typename Slot, typename Step>
inline i32 ForEachSlot(const Tables& aTables, const i32& nCount, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Step step)
{
    i32 nCombined = 1;
    for (i32 i = 0; i < nCount; ++i)
    {
        auto pfnSlot = aTables[i].*pSlot;
        if (!pfnSlot)
            continue;
        if (!step(pfnSlot, nCombined))
            break;
    }
    return eRule == EPluginResult::AlwaysOne ? 1 : nCombined;
}
} // namespace PluginLocking

/*
==================
CPluginManager::DispatchNone

No entity: every plugin (FirstZero: until the first 0).
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchNone(Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    return PluginLocking::ForEachSlot(m_aCallbackTables, m_nPluginCount, pSlot, eRule, [&](auto pfnSlot, i32& nCombined) {
        return PluginLocking::Combine(eRule, PluginLocking::CallSlot(pfnSlot, args...), nCombined);
    });
}

/*
==================
CPluginManager::DispatchSingle

One entity locked around each call; the loop stops once the entity is pending
deletion (or destroyed) after a call. The first plugin is always called.
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchSingle(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    return PluginLocking::ForEachSlot(m_aCallbackTables, m_nPluginCount, pSlot, eRule, [&](auto pfnSlot, i32& nCombined) {
        pEntity->Lock();
        const bool bGoOn = PluginLocking::Combine(eRule, PluginLocking::CallSlot(pfnSlot, args...), nCombined);
        return !PluginLocking::ReleaseAndTestGone(pEntity) && bGoOn;
    });
}

/*
==================
CPluginManager::DispatchNeverStop

One entity locked around each call; nothing stops the loop. Used inside the
entity's own destruction, where the entity is already pending and deleted,
so a release never destroys it again.
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchNeverStop(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    return PluginLocking::ForEachSlot(m_aCallbackTables, m_nPluginCount, pSlot, eRule, [&](auto pfnSlot, i32& nCombined) {
        pEntity->Lock();
        PluginLocking::Combine(eRule, PluginLocking::CallSlot(pfnSlot, args...), nCombined);
        return !pEntity->Unlock(); // destroyed after all: nothing left to lock
    });
}

/*
==================
CPluginManager::DispatchPair

A player and another entity, both locked around each call; the player is
released first. Stops when the other entity is pending deletion or
destroyed, or when the player is (for the exit pair: only when the player's
release destroyed it, since a player that is being destroyed still leaves
its vehicle).
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchPair(IRefCounter* pPlayer, IRefCounter* pOther, bool bExitPair, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    return PluginLocking::ForEachSlot(m_aCallbackTables, m_nPluginCount, pSlot, eRule, [&](auto pfnSlot, i32& nCombined) {
        pPlayer->Lock();
        pOther->Lock();
        const bool bGoOn = PluginLocking::Combine(eRule, PluginLocking::CallSlot(pfnSlot, args...), nCombined);
        const bool bPlayerGone = bExitPair ? pPlayer->Unlock() : PluginLocking::ReleaseAndTestGone(pPlayer);
        const bool bOtherGone = PluginLocking::ReleaseAndTestGone(pOther);
        return !bPlayerGone && !bOtherGone && bGoOn;
    });
}

/*
==================
CPluginManager::DispatchOuter

A second entity (may be null) locked once around the whole loop, the first
one locked around each call as in DispatchSingle. The outer entity's state
never stops the loop; its release after the loop destroys it if it became
pending meanwhile.
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchOuter(IRefCounter* pEntity, IRefCounter* pOuter, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    if (pOuter)
        pOuter->Lock();
    const i32 nCombined = DispatchSingle(pEntity, pSlot, eRule, args...);
    if (pOuter)
        pOuter->Unlock();
    return nCombined;
}

/*
==================
CPluginManager::DispatchWhole

One entity locked once around the whole loop; nothing stops the loop.
==================
*/
template <typename Slot, typename... Args>
i32 CPluginManager::DispatchWhole(IRefCounter* pEntity, Slot PluginCallbackTable::*pSlot, EPluginResult eRule, Args... args)
{
    pEntity->Lock();
    const i32 nCombined = DispatchNone(pSlot, eRule, args...);
    pEntity->Unlock();
    return nCombined;
}
