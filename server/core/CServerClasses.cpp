// CServer: the player classes, spawn templates kept in the order added (at
// most 50, never removed), and the switch that turns class selection on.
#include "core/CServer.h"

/*
==================
CServer::AddPlayerClass

The record is stored as given; a 51st class is refused with -1.
==================
*/
i32 CServer::AddPlayerClass(const PlayerClass& cls)
{
    if (m_nClassCount >= MAX_PLAYER_CLASSES)
        return -1;
    m_Classes[m_nClassCount] = cls;
    return m_nClassCount++;
}

/*
==================
CServer::GetPlayerClass
==================
*/
const PlayerClass* CServer::GetPlayerClass(i32 nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nClassCount)
        return nullptr;
    return &m_Classes[nIndex];
}
