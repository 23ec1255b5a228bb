// SPDX-License-Identifier: MIT
#include "vcl/TResourceStream.h"

#include "vcl/Exception.h"

#ifdef _WIN32
#include <windows.h>

HINSTANCE__ *HInstance = GetModuleHandleW(nullptr);

TResourceStream::TResourceStream(const QString &name, ResourceType type)
{
    const auto resourceName = reinterpret_cast<LPCWSTR>(name.utf16());
    HRSRC found = FindResourceW(HInstance, resourceName, MAKEINTRESOURCEW(int(type)));
    HGLOBAL loaded = found ? LoadResource(HInstance, found) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        throw EResNotFound(name);
    // A resource stays where it is for as long as its module is loaded:
    // there is nothing to release.
    setPointer(QByteArrayView(static_cast<const char *>(bytes), SizeofResource(HInstance, found)));
}

#else

namespace {

// Qt's resources have no types: each type is a folder of its own.
QString resourcePath(const QString &name, ResourceType type)
{
    switch (type) {
    case ResourceType::RCData:
        return QLatin1String(":/RCDATA/") + name;
    }
    Q_UNREACHABLE();
}

} // namespace

TResourceStream::TResourceStream(const QString &name, ResourceType type)
    : resource(resourcePath(name, type))
{
    // A directory of resources has no data of its own.
    if (!resource.isValid() || resource.data() == nullptr)
        throw EResNotFound(name);
    // The stream reads the executable's own bytes in place; a compressed
    // resource's bytes are not the text, and the build stores none.
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        throw Exception(QStringLiteral("Resource %1 is compressed").arg(name));
    setPointer(QByteArrayView(resource.data(), resource.size()));
}

#endif
