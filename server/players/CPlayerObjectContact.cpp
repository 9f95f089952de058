// The object a player stands on, as its last on-foot report names it.
#include "players/CPlayer.h"

#include "core/CServer.h"
#include "entities/CObjectPool.h"

namespace
{
constexpr u16 FIRST_OBJECT_CONTACT = 1001;
constexpr u16 LAST_OBJECT_CONTACT = 4000;
} // namespace

/*
==================
CPlayer::FindContactObject
==================
*/
CObject* CPlayer::FindContactObject(u16 nContactId)
{
    if (nContactId < FIRST_OBJECT_CONTACT || nContactId > LAST_OBJECT_CONTACT || !g_pServer)
        return nullptr;
    CObjectPool* pPool = g_pServer->GetObjectPool();
    return pPool ? pPool->Get(static_cast<u32>(nContactId - FIRST_OBJECT_CONTACT)) : nullptr;
}
