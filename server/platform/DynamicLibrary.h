// Loading of shared libraries (the plugins). The only place that calls the
// system's dynamic loader.
#pragma once

namespace Platform
{
using LibraryHandle = void*;

// Loads the library at szPath with every symbol bound now and kept local to
// it; null on failure (GetLibraryError tells why).
LibraryHandle OpenLibrary(const char* szPath);

// The address of the exported symbol szName, or null (GetLibraryError tells
// why).
void* FindLibrarySymbol(LibraryHandle hLibrary, const char* szName);

// Unloads a library opened by OpenLibrary.
void CloseLibrary(LibraryHandle hLibrary);

// The loader's text for the last failure of OpenLibrary or
// FindLibrarySymbol; never null.
const char* GetLibraryError();
} // namespace Platform
