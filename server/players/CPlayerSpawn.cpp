// CPlayer: class selection, spawning, death and forced class selection.
#include "players/CPlayer.h"

#include "core/CServer.h"
#include "players/CPlayerPool.h"
#include "players/PlayerMessages.h"
#include "plugins/CPluginManager.h"
#include "plugins/FunctionTable.h"
#include "streaming/CStreamer.h"
#include "shared/network/MessageIds.h"

#include <cstring>

/*
==================
CPlayer::RequestClass

Cycles the class index by delta and applies the class for the spawn screen.
The player stays locked across the plugins' event; a player that a plugin
deleted gets no reply.
==================
*/
void CPlayer::RequestClass(i32 nDelta)
{
    Lock();
    i32 nValue = nDelta;
    if (g_pServer->GetUseClasses())
    {
        i32 nCount = g_pServer->GetPlayerClassCount();
        if (nCount <= 0)
        {
            // The server's default class goes through the function table's
            // add-class entry, like a plugin's class.
            g_pServerFunctions->AddPlayerClass(0, 0xFFAA5500, 0, -657.786f, 762.576f, 11.601f, 0.0f, 17, 100, 0, 0, 0, 0);
            nCount = g_pServer->GetPlayerClassCount();
            if (nCount <= 0)
                nCount = 1; // never a division by zero; class 0 then names nothing
        }
        i32 nIndex = (static_cast<i32>(m_nClassIndex) + nCount + nDelta) % nCount;
        if (nIndex < 0)
            nIndex += nCount;
        m_nClassIndex = static_cast<u8>(nIndex);

        CVector vecCamera = g_pServer->GetSpawnCameraPosition();
        CVector vecLookAt = g_pServer->GetSpawnCameraLookAt();
        SetCameraView(vecCamera, vecLookAt);
        SetPositionVec(g_pServer->GetSpawnPlayerPosition(), true);

        const PlayerClass* pClass = g_pServer->GetPlayerClass(nIndex);
        if (pClass)
        {
            SetSkin(pClass->nSkin, true);
            SetTeam(pClass->nTeam, true);
            SetColour(pClass->nColour, true);
            for (u32 i = 0; i < 3; ++i)
            {
                if (pClass->nWeapons[i] != 0)
                    GiveWeapon(pClass->nWeapons[i], pClass->nAmmo[i], true);
            }
        }
        nValue = nIndex;
    }

    g_pPluginManager->OnPlayerRequestClass(this, nValue);

    bool bPending = m_bDeletePending != 0;
    if (Unlock() || bPending)
        return;
    PlayerMessages::SendEmptyTo(m_nId, ID_CLASS_SELECT_ACK);
}

/*
==================
CPlayer::RequestSpawn

The plugins may veto; the reply 177 follows either way.
==================
*/
void CPlayer::RequestSpawn()
{
    Lock();
    if (g_pPluginManager->OnPlayerRequestSpawn(this))
        Spawn();
    bool bPending = m_bDeletePending != 0;
    if (Unlock() || bPending)
        return;
    PlayerMessages::SendEmptyTo(m_nId, ID_CLASS_SELECT_ACK);
}

/*
==================
CPlayer::Spawn

Grants the spawn with 181; the client's 167 completes it. Refused while the
store download is pending or when the player is spawned already.
==================
*/
void CPlayer::Spawn()
{
    if (m_bDeletePending || m_bDownloadPending || m_bSpawned)
        return;
    m_nHealth = 100;
    m_nArmour = 0;
    m_bSpawnGranted = 1;
    PlayerMessages::SendEmptyTo(m_nId, ID_SPAWN);
}

/*
==================
CPlayer::SpawnFromClass

The client reports that it has spawned: the class's values are applied and
the player enters the world.
==================
*/
void CPlayer::SpawnFromClass()
{
    m_vecSpeed = CVector();
    RemoveAllWeapons(false);
    ClearProjectiles();
    m_bSpawned = 1;
    m_bSpawnGranted = 0;

    if (g_pServer->GetUseClasses())
    {
        const PlayerClass* pClass = g_pServer->GetPlayerClass(m_nClassIndex);
        if (pClass)
        {
            SetPositionVec(pClass->vPosition, true);
            SetHeading(pClass->fAngle, true);
            SetSkin(pClass->nSkin, true);
            SetTeam(pClass->nTeam, true);
            SetColour(pClass->nColour, true);
            ResetSpeedHistory();
            for (u32 i = 0; i < 3; ++i)
            {
                if (pClass->nWeapons[i] != 0)
                    GiveWeapon(pClass->nWeapons[i], pClass->nAmmo[i], false);
            }
        }
    }

    m_bCameraHeld = 0;
    EnterGrid();
    g_pServer->GetStreamer()->UpdatePlayer(this);
    g_pPluginManager->OnPlayerSpawn(this);
}

/*
==================
CPlayer::OnDeath

The killer is reported to the chat line and the plugins only when its id
names a present player; message 155 carries the byte as received.
==================
*/
void CPlayer::OnDeath(u8 nKillerId, u8 nReason, u8 nBodyPart)
{
    LeaveVehicle(true);
    m_bSpawned = 0;
    m_bSpawnGranted = 0;
    m_nState = STATE_NOT_SPAWNED;

    CPlayer* pKiller = g_pServer->GetPlayerPool()->GetPlayer(nKillerId);
    g_pServer->SendDeathMessage(this, pKiller, nReason, nBodyPart);
    SendDeathToAll(nReason, nKillerId, nBodyPart);

    m_bCameraHeld = 1;
    ClearProjectiles();
    LeaveGrid();
    g_pServer->GetStreamer()->DespawnPlayer(this);
    g_pPluginManager->OnPlayerDeath(this, pKiller, nReason, nBodyPart);
}

/*
==================
CPlayer::ForceClassSelection
==================
*/
void CPlayer::ForceClassSelection()
{
    if (m_bDeletePending || !LeaveVehicleHeld())
        return;
    m_bSpawned = 0;
    m_bSpawnGranted = 0;
    m_nState = STATE_NOT_SPAWNED;
    m_bCameraHeld = 1;
    ClearProjectiles();
    LeaveGrid();
    g_pServer->GetStreamer()->DespawnPlayer(this);
    m_nHealth = 100;
    m_nArmour = 0;
    RemoveAllWeapons(false);
    PlayerMessages::SendEmptyTo(m_nId, ID_FORCE_CLASS_SELECT);
}
