// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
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
        if (module)
            HInstance = module;
        registered = module != nullptr
            && (FindResourceW(module, L"QUORVANE", MAKEINTRESOURCEW(int(ResourceType::RCData)))
                   != nullptr)
                == !resourceFile.isEmpty();
#else
        file = resourceFile;
        Q_CLEANUP_RESOURCE(catalog);
        if (!file.isEmpty() && !QResource::registerResource(file))
            file.clear();
        else
            registered = QFile::exists(QStringLiteral(":/RCDATA/QUORVANE")) == !file.isEmpty();
#endif
    }
    ~CatalogReplacement()
    {
#ifdef _WIN32
        HInstance = GetModuleHandleW(nullptr);
        if (module && module != GetModuleHandleW(L"kernel32.dll"))
            FreeLibrary(module);
#else
        if (!file.isEmpty())
            QResource::unregisterResource(file);
        Q_INIT_RESOURCE(catalog);
#endif
    }
    CatalogReplacement(const CatalogReplacement &) = delete;
    CatalogReplacement &operator=(const CatalogReplacement &) = delete;

    // Whether the program now finds the catalogue the test asked for: this
    // one, or none at all.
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

#ifdef QUORVANE_CATALOGS
// One of the catalogues quorvane_catalog_resource() built for this test.
inline QString testCatalog(const QString &name)
{
    return QStringLiteral(QUORVANE_CATALOGS "/%1" QUORVANE_CATALOG_SUFFIX).arg(name);
}
#endif
