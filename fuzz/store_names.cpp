// Fuzz target: the file request decoder (185) and the custom weapon file-name
// grammar, on arbitrary bytes, and the weapon data conversions of any double.
// The first byte picks which; every hash must lie within the payload, once, and a
// name that parses must give values within their ranges.
#include "net/FileHandlers.h"
#include "store/CCustomWeapons.h"
#include "store/CWeaponDataOverrides.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const u8* pPayload = pData + 1;
    const u32 nLength = static_cast<u32>(nSize - 1);
    switch (pData[0] % 3)
    {
    case 0:
    {
        SFileRequest request;
        const bool bOk = DecodeFileRequest(pPayload, nLength, request);
        if (bOk != (nLength >= 3) || request.hashes.size() > request.nCount)
            abort();
        for (size_t i = 0; i < request.hashes.size(); ++i)
        {
            const u8* pHash = request.hashes[i];
            if (pHash < pPayload + 3 || pHash + 20 > pPayload + nLength)
                abort();
            // Copies are folded: every hash is given once.
            for (size_t j = 0; j < i; ++j)
                if (std::memcmp(request.hashes[j], pHash, 20) == 0)
                    abort();
        }
        break;
    }
    case 1:
    {
        // Names are NUL-terminated texts of the catalogue.
        const std::string strName(reinterpret_cast<const char*>(pPayload), nLength);
        i32 nWeapon = 0, nSlot = 0, nBase = 0;
        if (CCustomWeapons::ParseFileName(strName.c_str(), nWeapon, nSlot, nBase) &&
            (nWeapon < 100 || nWeapon > 249 || nSlot < 0 || nSlot > 9 || (nBase > 33 && nBase != 80 && nBase != 81) || nBase < 0))
            abort();
        break;
    }
    default:
    {
        double fValue = 0.0;
        std::memcpy(&fValue, pPayload, nLength < sizeof(fValue) ? nLength : sizeof(fValue));
        for (i32 nField = 1; nField <= 25; ++nField)
            CWeaponDataOverrides::FromStored(nField, CWeaponDataOverrides::ToStored(nField, fValue));
        break;
    }
    }
    return 0;
}
