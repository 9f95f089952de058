#include "store/CCustomWeapons.h"

#include "core/Log.h"
#include "plugins/FunctionTable.h"
#include "shared/store/CNetFileList.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
// The loader's lines go through the log entry, as the server's own lines do.
__attribute__((format(printf, 1, 2))) void LogLine(const char* szFormat, ...)
{
    char szText[512];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    if (g_pServerFunctions && g_pServerFunctions->LogMessage)
        g_pServerFunctions->LogMessage("%s", szText);
    else
        LogPrintf("%s", szText);
}

// A decimal number as strtol reads it (white space and one sign allowed);
// false when no digit was read or it is not within the range.
bool ReadNumber(const char*& p, long nMin, long nMax, i32& nOut)
{
    char* pEnd = nullptr;
    errno = 0;
    const long nValue = std::strtol(p, &pEnd, 10);
    if (pEnd == p)
        return false;
    p = pEnd;
    if (errno == ERANGE || nValue < INT_MIN || nValue > INT_MAX)
        return false;
    nOut = static_cast<i32>(nValue);
    return nValue >= nMin && nValue <= nMax;
}

bool Expect(const char*& p, char cLower)
{
    const u8 c = static_cast<u8>(*p);
    if (AsciiLower(c) != static_cast<u8>(cLower))
        return false;
    ++p;
    return true;
}
} // namespace

CCustomWeapons::SRecord CCustomWeapons::s_Records[RECORD_COUNT] = {};
// Every id is undefined from the start, before any load.
[[maybe_unused]] static const bool s_bRecordsReset = (CCustomWeapons::Reset(), true);

/*
==================
CCustomWeapons::Reset
==================
*/
void CCustomWeapons::Reset()
{
    for (SRecord& record : s_Records)
        record = {static_cast<u32>(NO_SLOT), -1};
}

/*
==================
CCustomWeapons::GetSlot

Weapons 28 and 29 take slot 8, 30 to 33 slot 7.
==================
*/
i32 CCustomWeapons::GetSlot(i32 nWeapon)
{
    if (nWeapon >= FIRST_CUSTOM_WEAPON && nWeapon <= LAST_CUSTOM_WEAPON)
    {
        const u32 nSlot = s_Records[nWeapon - FIRST_CUSTOM_WEAPON].nSlot;
        return nSlot <= 9 ? static_cast<i32>(nSlot) : NO_SLOT;
    }
    if (nWeapon < 0)
        return NO_SLOT;
    if (nWeapon <= 1)
        return 0;
    if (nWeapon <= 11)
        return 1;
    if (nWeapon <= 16)
        return 2;
    if (nWeapon <= 18)
        return 3;
    if (nWeapon <= 21)
        return 4;
    if (nWeapon <= 25)
        return 5;
    if (nWeapon <= 27)
        return 6;
    if (nWeapon <= 29)
        return 8;
    if (nWeapon <= 33)
        return 7;
    if (nWeapon == 34)
        return 9;
    return NO_SLOT;
}

/*
==================
CCustomWeapons::GetBaseWeapon
==================
*/
i32 CCustomWeapons::GetBaseWeapon(i32 nWeapon)
{
    if (nWeapon >= FIRST_CUSTOM_WEAPON && nWeapon <= LAST_CUSTOM_WEAPON)
    {
        const SRecord& record = s_Records[nWeapon - FIRST_CUSTOM_WEAPON];
        return record.nSlot <= 9 ? record.nBaseWeapon : -1;
    }
    return nWeapon;
}

/*
==================
CCustomWeapons::IsSniper
==================
*/
bool CCustomWeapons::IsSniper(i32 nWeapon)
{
    const i32 nBase = GetBaseWeapon(nWeapon);
    return nBase == 28 || nBase == 29;
}

/*
==================
CCustomWeapons::ParseFileName

Only the part after the last separator counts: 'w', the id 100..249, "_s",
the slot 0..9, "_l", the base weapon (0..33, 80 or 81), then '_'. Letters
match in either case.
==================
*/
bool CCustomWeapons::ParseFileName(const char* szName, i32& nWeapon, i32& nSlot, i32& nBaseWeapon)
{
    if (!szName)
        return false;
    const char* p = PathGetFileName(szName);
    if (!p)
        p = szName;
    if (!Expect(p, 'w') || !ReadNumber(p, FIRST_CUSTOM_WEAPON, LAST_CUSTOM_WEAPON, nWeapon))
        return false;
    if (!Expect(p, '_') || !Expect(p, 's') || !ReadNumber(p, 0, 9, nSlot))
        return false;
    if (!Expect(p, '_') || !Expect(p, 'l') || !ReadNumber(p, 0, 81, nBaseWeapon))
        return false;
    if (nBaseWeapon > 33 && nBaseWeapon != 80 && nBaseWeapon != 81)
        return false;
    return Expect(p, '_');
}

/*
==================
CCustomWeapons::Load

Names come from the index in lower case and ascending order, so the first
name of an id defines it and the later ones are refused.
==================
*/
void CCustomWeapons::Load(const CNetFileList& catalogue)
{
    Reset();
    std::vector<const char*> names;
    catalogue.FindByPrefix(names, "weapons/");
    if (names.empty())
    {
        LogLine("[WEAPONS] No custom weapons to load.");
        return;
    }
    for (const char* szName : names)
    {
        if (!StrEndsWithNoCase(szName, ".7z"))
            continue;
        i32 nWeapon = 0;
        i32 nSlot = 0;
        i32 nBase = 0;
        if (!ParseFileName(szName, nWeapon, nSlot, nBase))
        {
            LogLine("[WEAPONS] Filename '%s' not in valid format for a custom weapon file.", szName);
            continue;
        }
        if (GetSlot(nWeapon) != NO_SLOT)
        {
            LogLine("[WEAPONS] Error loading '%s' as weapon - slot already in use.", szName);
            continue;
        }
        s_Records[nWeapon - FIRST_CUSTOM_WEAPON] = {static_cast<u32>(nSlot), nBase};
    }
}
