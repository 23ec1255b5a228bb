// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QString>

#ifdef _WIN32
#include "vcl/TResourceStream.h"

#include <windows.h>
#else
#include <QResource>
#endif

// Puts a catalogue of the test's own in place of the one the program carries,
// or leaves the program with none, while it lives. The catalogue comes as the
// file quorvane_catalog_resource() (tests/support/CMakeLists.txt) builds: a
// Qt resource file, or on Windows a DLL that holds it as its RCDATA resource
// "QUORVANE", whose module the program then reads in place of its own. It
// stands outside any namespace: the resource functions it names are global.
class CatalogReplacement
{
public:
    // With no file, the program has no catalogue at all.
    explicit CatalogReplacement(const QString &resourceFile = {})
    {
#ifdef _WIN32
        // A module that carries no catalogue: the system's own kernel32.
        module = resourceFile.isEmpty()
            ? GetModuleHandleW(L"kernel32.dll")
            : LoadLibraryExW(
                reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(resourceFile).utf16()), nullptr,
                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        registered = module != nullptr;
        if (registered)
            HInstance = module;
#else
        file = resourceFile;
        Q_CLEANUP_RESOURCE(catalog);
        registered = file.isEmpty() || QResource::registerResource(file);
#endif
    }
    ~CatalogReplacement()
    {
#ifdef _WIN32
        HInstance = GetModuleHandleW(nullptr);
        if (module && module != GetModuleHandleW(L"kernel32.dll"))
            FreeLibrary(module);
#else
        if (registered && !file.isEmpty())
            QResource::unregisterResource(file);
        Q_INIT_RESOURCE(catalog);
#endif
    }
    CatalogReplacement(const CatalogReplacement &) = delete;
    CatalogReplacement &operator=(const CatalogReplacement &) = delete;

    bool isRegistered() const
    {
        return registered;
    }

private:
#ifdef _WIN32
    HMODULE module = nullptr;
#else
    QString file;
#endif
    bool registered = false;
};
