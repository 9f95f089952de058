#include "platform/DynamicLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace Platform
{
// The loader's error text lives in a buffer of its own that the next loader
// call may reuse; a copy is kept here until the caller asks.
static char s_szLastError[512] = "";

static void KeepError(const char* szError)
{
    std::snprintf(s_szLastError, sizeof(s_szLastError), "%s", szError);
}

LibraryHandle OpenLibrary(const char* szPath)
{
    dlerror();
    void* hLibrary = dlopen(szPath, RTLD_NOW | RTLD_LOCAL);
    if (!hLibrary)
    {
        const char* szError = dlerror();
        KeepError(szError ? szError : "unknown error");
    }
    return hLibrary;
}

void* FindLibrarySymbol(LibraryHandle hLibrary, const char* szName)
{
    dlerror();
    void* pSymbol = dlsym(hLibrary, szName);
    if (!pSymbol)
    {
        const char* szError = dlerror();
        KeepError(szError ? szError : "symbol is null");
    }
    return pSymbol;
}

void CloseLibrary(LibraryHandle hLibrary)
{
    if (hLibrary)
        dlclose(hLibrary);
}

const char* GetLibraryError()
{
    return s_szLastError;
}
} // namespace Platform
