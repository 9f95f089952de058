// Handling rules: conversions between given values and stored values, the
// stock values, and the message 220 senders.
#include "entities/CHandlingRules.h"

#include "core/CServer.h"
#include "players/CPlayer.h"
#include "players/PlayerMessages.h"
#include "shared/network/MessageIds.h"
#include "shared/network/PayloadWriter.h"

#include <bit>
#include <cmath>
#include <limits>

// Rule 5 is 0.0 in every row. Only the rows of models 130, 160, 191 and 236
// carry the clients' stock figures; every other row answers 0.0.
const f64 DefaultHandlingTable[HandlingRules::MAX_MODEL - HandlingRules::MIN_MODEL + 1][HandlingRules::TABLE_RULES] = {
    /* 130 */ {1700.0, 2.0, 5.0, 2.0, 0.0, 0.0, 0.0, 85.0, 0.85, 0.85, 0.51, 5.0, 160.0, 20.0, 52.0, 68.0, 6.2, 0.6, 35.0, 1.7, 0.08, 0.27, 0.23, 0.25, -0.15, 0.5, 0.25, 49163.0, 0.0, 1.0},
    /* 131 */ {},
    /* 132 */ {},
    /* 133 */ {},
    /* 134 */ {},
    /* 135 */ {},
    /* 136 */ {},
    /* 137 */ {},
    /* 138 */ {},
    /* 139 */ {},
    /* 140 */ {},
    /* 141 */ {},
    /* 142 */ {},
    /* 143 */ {},
    /* 144 */ {},
    /* 145 */ {},
    /* 146 */ {},
    /* 147 */ {},
    /* 148 */ {},
    /* 149 */ {},
    /* 150 */ {},
    /* 151 */ {},
    /* 152 */ {},
    /* 153 */ {},
    /* 154 */ {},
    /* 155 */ {},
    /* 156 */ {},
    /* 157 */ {},
    /* 158 */ {},
    /* 159 */ {},
    /* 160 */ {2200.0, 4.0, 12.0, 3.0, 0.0, 0.0, 0.0, 14.0, 2.3, 15.0, 0.58, 5.0, 190.0, 1.7, 82.0, 80.0, 0.05, 0.01, 24.0, 1.0, 3.0, 0.2, 0.33, 0.1, 0.1, 0.0, 0.0, 524292.0, 0.0, 1.0},
    /* 161 */ {},
    /* 162 */ {},
    /* 163 */ {},
    /* 164 */ {},
    /* 165 */ {},
    /* 166 */ {},
    /* 167 */ {},
    /* 168 */ {},
    /* 169 */ {},
    /* 170 */ {},
    /* 171 */ {},
    /* 172 */ {},
    /* 173 */ {},
    /* 174 */ {},
    /* 175 */ {},
    /* 176 */ {},
    /* 177 */ {},
    /* 178 */ {},
    /* 179 */ {},
    /* 180 */ {},
    /* 181 */ {},
    /* 182 */ {},
    /* 183 */ {},
    /* 184 */ {},
    /* 185 */ {},
    /* 186 */ {},
    /* 187 */ {},
    /* 188 */ {},
    /* 189 */ {},
    /* 190 */ {},
    /* 191 */ {500.0, 0.8, 1.8, 1.2, 0.0, 0.05, -0.09, 103.0, 1.6, 0.9, 0.48, 5.0, 190.0, 50.0, 82.0, 80.0, 15.0, 0.5, 35.0, 0.85, 0.15, 0.3, 0.15, 0.15, -0.16, 0.5, 0.0, 65794.0, 1.0, 1.0},
    /* 192 */ {},
    /* 193 */ {},
    /* 194 */ {},
    /* 195 */ {},
    /* 196 */ {},
    /* 197 */ {},
    /* 198 */ {},
    /* 199 */ {},
    /* 200 */ {},
    /* 201 */ {},
    /* 202 */ {},
    /* 203 */ {},
    /* 204 */ {},
    /* 205 */ {},
    /* 206 */ {},
    /* 207 */ {},
    /* 208 */ {},
    /* 209 */ {},
    /* 210 */ {},
    /* 211 */ {},
    /* 212 */ {},
    /* 213 */ {},
    /* 214 */ {},
    /* 215 */ {},
    /* 216 */ {},
    /* 217 */ {},
    /* 218 */ {},
    /* 219 */ {},
    /* 220 */ {},
    /* 221 */ {},
    /* 222 */ {},
    /* 223 */ {},
    /* 224 */ {},
    /* 225 */ {},
    /* 226 */ {},
    /* 227 */ {},
    /* 228 */ {},
    /* 229 */ {},
    /* 230 */ {},
    /* 231 */ {},
    /* 232 */ {},
    /* 233 */ {},
    /* 234 */ {},
    /* 235 */ {},
    /* 236 */ {1200.0, 2.0, 4.5, 1.4, 0.0, 0.1, -0.3, 70.0, 1.3, 0.89, 0.5, 5.0, 230.0, 32.0, 82.0, 80.0, 11.1, 0.48, 30.0, 2.2, 0.2, 0.4, 0.54, 0.25, -0.16, 0.5, 0.3, 16810369.0, 0.0, 0.0},
};

namespace HandlingRules
{
bool IsValidRule(i32 nRule)
{
    return nRule >= MIN_RULE && nRule <= MAX_RULE;
}

bool IsIntegerRule(i32 nRule)
{
    switch (nRule)
    {
    case 12:
    case 15:
    case 16:
    case 28:
    case 29:
    case 30:
        return true;
    default:
        return false;
    }
}
} // namespace HandlingRules

/*
==================
HandlingToStored

Integer rules keep the low 32 bits of the value truncated toward zero to 64
bits (so -1.0 stores 0xFFFFFFFF); a value that has no 64-bit integer (NaN,
an infinity, beyond the range) stores 0. Float rules keep the f32 pattern;
every NaN stores the one canonical pattern, and a finite value beyond the f32
range becomes the infinity of its sign.
==================
*/
u32 HandlingToStored(i32 nRule, f64 fValue)
{
    if (HandlingRules::IsIntegerRule(nRule))
    {
        // 2^63: the first value that does not fit a signed 64-bit integer.
        constexpr f64 TWO_POW_63 = 9223372036854775808.0;
        if (!(fValue >= -TWO_POW_63 && fValue < TWO_POW_63))
            return 0;
        const i64 nWhole = static_cast<i64>(fValue);
        return static_cast<u32>(static_cast<u64>(nWhole) & 0xFFFFFFFFu);
    }

    if (std::isnan(fValue))
        return HandlingRules::CANONICAL_NAN;
    f32 fStored;
    if (std::fabs(fValue) > static_cast<f64>(std::numeric_limits<f32>::max()))
    {
        // Values up to half an f32 step above the largest f32 still round to it.
        constexpr f64 ROUNDS_TO_MAX = 3.4028235677973366e38;
        const f32 fMagnitude = std::fabs(fValue) < ROUNDS_TO_MAX ? std::numeric_limits<f32>::max()
                                                                 : std::numeric_limits<f32>::infinity();
        fStored = std::signbit(fValue) ? -fMagnitude : fMagnitude;
    }
    else
        fStored = static_cast<f32>(fValue);
    return std::bit_cast<u32>(fStored);
}

/*
==================
HandlingFromStored
==================
*/
f64 HandlingFromStored(i32 nRule, u32 nStored)
{
    if (HandlingRules::IsIntegerRule(nRule))
        return static_cast<f64>(nStored);
    return static_cast<f64>(std::bit_cast<f32>(nStored));
}

/*
==================
GetDefaultHandling

Rules 31..33 have no column: they follow server option bits 128, 256 and 8
as they stand now.
==================
*/
f64 GetDefaultHandling(u32 nModel, i32 nRule)
{
    if (nModel < static_cast<u32>(HandlingRules::MIN_MODEL) || nModel > static_cast<u32>(HandlingRules::MAX_MODEL) ||
        !HandlingRules::IsValidRule(nRule))
        return 0.0;
    if (nRule <= HandlingRules::TABLE_RULES)
        return DefaultHandlingTable[nModel - HandlingRules::MIN_MODEL][nRule - 1];
    if (!g_pServer)
        return 0.0;
    const u32 nMask = nRule == 31 ? 128u : nRule == 32 ? 256u : 8u;
    return g_pServer->IsOptionSet(nMask) ? 1.0 : 0.0;
}

namespace
{
void WriteEntry(CPayloadWriter& writer, u16 nKey, u8 nRule, u32 nStored)
{
    writer.WriteU16(nKey);
    writer.WriteU8(nRule);
    writer.WriteU32(nStored);
}

void SendBatch(CPlayer* pPlayer, RakNet::BitStream& bs)
{
    if (pPlayer)
        PlayerMessages::SendTo(pPlayer->GetId(), bs, ID_HANDLING_RULES);
    else
        PlayerMessages::SendToAll(bs, ID_HANDLING_RULES);
}
} // namespace

/*
==================
SendHandlingRule
==================
*/
void SendHandlingRule(CPlayer* pPlayer, u16 nKey, u8 nRule, u32 nStored)
{
    RakNet::BitStream bs;
    PlayerMessages::Begin(bs, ID_HANDLING_RULES);
    CPayloadWriter writer(&bs);
    writer.WriteU8(1);
    WriteEntry(writer, nKey, nRule, nStored);
    SendBatch(pPlayer, bs);
}

/*
==================
SendHandlingMap

Each batch's count is the number of entries still to send, capped at 20: 45
entries go out as 20, 20 and 5.
==================
*/
void SendHandlingMap(CPlayer* pPlayer, const CHandlingMap& map)
{
    u32 nLeft = static_cast<u32>(map.size());
    auto it = map.begin();
    while (nLeft > 0)
    {
        const u32 nBatch = nLeft < HandlingRules::BATCH_SIZE ? nLeft : HandlingRules::BATCH_SIZE;
        RakNet::BitStream bs;
        PlayerMessages::Begin(bs, ID_HANDLING_RULES);
        CPayloadWriter writer(&bs);
        writer.WriteU8(static_cast<u8>(nBatch));
        for (u32 i = 0; i < nBatch; ++i, ++it)
            WriteEntry(writer, static_cast<u16>(it->first.first), static_cast<u8>(it->first.second), it->second);
        SendBatch(pPlayer, bs);
        nLeft -= nBatch;
    }
}

/*
==================
SendVehicleHandlingRuleCallback
==================
*/
bool SendVehicleHandlingRuleCallback(CPlayer* pViewer, CVehicle* pVehicle, void* pContext)
{
    const HandlingEntry* pEntry = static_cast<const HandlingEntry*>(pContext);
    SendHandlingRule(pViewer, static_cast<u16>(pVehicle->GetId() + HandlingRules::VEHICLE_KEY_BASE), pEntry->nRule, pEntry->nStored);
    return true;
}
