// CVehiclePool: the handling overrides of models and single vehicles. A
// vehicle's own override wins over its model's, which wins over the stock
// value. Model changes go to every player, a vehicle's to its viewers; a
// joining player gets the model map, and every stream-in of a vehicle is
// followed by that vehicle's map.
#include "entities/CVehiclePool.h"

#include "core/CServer.h"
#include "entities/CHandlingRules.h"
#include "streaming/CStreamer.h"

namespace
{
bool IsHandlingModel(i32 nModel)
{
    return nModel >= HandlingRules::MIN_MODEL && nModel <= HandlingRules::MAX_MODEL;
}

i32 VehicleKey(const CVehicle* pVehicle)
{
    return static_cast<i32>(pVehicle->GetId()) + HandlingRules::VEHICLE_KEY_BASE;
}

void SendToViewers(CVehicle* pVehicle, u8 nRule, u32 nStored)
{
    HandlingEntry entry{nRule, nStored};
    g_pServer->GetStreamer()->ForEachVehicleViewer(pVehicle, &SendVehicleHandlingRuleCallback, &entry);
}
} // namespace

/*
==================
CVehiclePool::SetHandlingRule
==================
*/
bool CVehiclePool::SetHandlingRule(i32 nModel, i32 nRule, f64 fValue)
{
    if (!IsHandlingModel(nModel) || !HandlingRules::IsValidRule(nRule))
        return false;
    const u32 nStored = HandlingToStored(nRule, fValue);
    m_HandlingOverrides[{nModel, nRule}] = nStored;
    SendHandlingRule(nullptr, static_cast<u16>(nModel), static_cast<u8>(nRule), nStored);
    return true;
}

bool CVehiclePool::IsHandlingRuleSet(i32 nModel, i32 nRule) const
{
    return m_HandlingOverrides.count({nModel, nRule}) != 0;
}

/*
==================
CVehiclePool::GetHandlingRule

Any model and rule may be asked; outside the table the answer is 0.0.
==================
*/
f64 CVehiclePool::GetHandlingRule(i32 nModel, i32 nRule) const
{
    const auto it = m_HandlingOverrides.find({nModel, nRule});
    if (it != m_HandlingOverrides.end())
        return HandlingFromStored(nRule, it->second);
    return GetDefaultHandling(static_cast<u32>(nModel), nRule);
}

/*
==================
CVehiclePool::ResetHandlingRule
==================
*/
void CVehiclePool::ResetHandlingRule(i32 nModel, i32 nRule)
{
    const auto it = m_HandlingOverrides.find({nModel, nRule});
    if (it == m_HandlingOverrides.end())
        return;
    SendHandlingRule(nullptr, static_cast<u16>(nModel), static_cast<u8>(nRule), HandlingRules::RESET_VALUE);
    m_HandlingOverrides.erase(it);
}

/*
==================
CVehiclePool::ResetHandling
==================
*/
void CVehiclePool::ResetHandling(i32 nModel)
{
    const auto first = m_HandlingOverrides.lower_bound({nModel, INT32_MIN});
    const auto last = m_HandlingOverrides.upper_bound({nModel, INT32_MAX});
    if (first == last)
        return;
    m_HandlingOverrides.erase(first, last);
    SendHandlingRule(nullptr, static_cast<u16>(nModel), 0, HandlingRules::RESET_VALUE);
}

/*
==================
CVehiclePool::ResetAllHandling

Always tells the clients, also when nothing was set.
==================
*/
void CVehiclePool::ResetAllHandling()
{
    m_HandlingOverrides.clear();
    for (CVehicleListNode* pNode = m_ListHead.pNext; pNode && pNode != &m_ListHead; pNode = pNode->pNext)
    {
        if (pNode->pOwner)
            pNode->pOwner->GetHandlingMap().clear();
    }
    SendHandlingRule(nullptr, 0, 0, HandlingRules::RESET_VALUE);
}

/*
==================
CVehiclePool::SetInstHandlingRule
==================
*/
bool CVehiclePool::SetInstHandlingRule(CVehicle* pVehicle, i32 nRule, f64 fValue)
{
    if (!pVehicle || !HandlingRules::IsValidRule(nRule))
        return false;
    const u32 nStored = HandlingToStored(nRule, fValue);
    pVehicle->GetHandlingMap()[{VehicleKey(pVehicle), nRule}] = nStored;
    SendToViewers(pVehicle, static_cast<u8>(nRule), nStored);
    return true;
}

bool CVehiclePool::IsInstHandlingRuleSet(const CVehicle* pVehicle, i32 nRule) const
{
    return pVehicle && pVehicle->GetHandlingMap().count({VehicleKey(pVehicle), nRule}) != 0;
}

f64 CVehiclePool::GetInstHandlingRule(const CVehicle* pVehicle, i32 nRule) const
{
    if (!pVehicle)
        return 0.0;
    const CHandlingMap& map = pVehicle->GetHandlingMap();
    const auto it = map.find({VehicleKey(pVehicle), nRule});
    if (it != map.end())
        return HandlingFromStored(nRule, it->second);
    return GetHandlingRule(pVehicle->GetModel(), nRule);
}

/*
==================
CVehiclePool::ResetInstHandlingRule
==================
*/
void CVehiclePool::ResetInstHandlingRule(CVehicle* pVehicle, i32 nRule)
{
    if (!pVehicle)
        return;
    CHandlingMap& map = pVehicle->GetHandlingMap();
    const auto it = map.find({VehicleKey(pVehicle), nRule});
    if (it == map.end())
        return;
    SendToViewers(pVehicle, static_cast<u8>(nRule), HandlingRules::RESET_VALUE);
    map.erase(it);
}

/*
==================
CVehiclePool::ResetInstHandling
==================
*/
void CVehiclePool::ResetInstHandling(CVehicle* pVehicle)
{
    if (!pVehicle || pVehicle->GetHandlingMap().empty())
        return;
    pVehicle->GetHandlingMap().clear();
    SendToViewers(pVehicle, 0, HandlingRules::RESET_VALUE);
}

/*
==================
CVehiclePool::SendHandlingToPlayer

Part of the join sequence, after the weapon data and before the markers.
==================
*/
void CVehiclePool::SendHandlingToPlayer(CPlayer* pPlayer)
{
    SendHandlingMap(pPlayer, m_HandlingOverrides);
}

/*
==================
CVehiclePool::SendVehicleHandlingToPlayer

Follows every message 236, so the vehicle's own overrides reach the client
after the vehicle exists there (both reliable-ordered on one channel).
==================
*/
void CVehiclePool::SendVehicleHandlingToPlayer(CPlayer* pPlayer, CVehicle* pVehicle)
{
    if (!pPlayer || !pVehicle)
        return;
    SendHandlingMap(pPlayer, pVehicle->GetHandlingMap());
}
