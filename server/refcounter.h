// IRefCounter: the lifetime base of the four entity classes (players,
// vehicles, objects, pickups). Code that hands an entity to plugins, or works
// on it across calls that may delete it, locks it first; a deletion requested
// while it is locked only marks it, and the last unlock destroys it.
#pragma once

#include "shared/Types.h"

class IRefCounter
{
public:
    IRefCounter() = default;
    virtual ~IRefCounter() = default;

    IRefCounter(const IRefCounter&) = delete;
    IRefCounter& operator=(const IRefCounter&) = delete;

    // Takes one more lock.
    void Lock() { ++m_nLockCounter; }

    // Releases one lock; returns true when this unlock destroyed the entity,
    // which must then not be touched again. Unlocking at a count of 0 is a
    // fatal assertion.
    bool Unlock();

    // Marks the entity for deletion; returns true when it was destroyed at
    // once (no lock held), false when its last unlock will destroy it.
    bool RequestDelete();

    i32 m_nLockCounter = 0;
    u8 m_bDeletePending = 0;
    u8 m_bDeleted = 0;
};
