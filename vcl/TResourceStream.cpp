// SPDX-License-Identifier: MIT
#include "vcl/TResourceStream.h"

#include "vcl/Exception.h"

TResourceStream::TResourceStream(const QString &name, const char *type)
    : resource(QLatin1String(":/") + QLatin1String(type) + QLatin1Char('/') + name)
{
    // A directory of resources has no data of its own.
    if (!resource.isValid() || resource.data() == nullptr)
        throw EResNotFound(name);

    // Stored resources are read in place; only a compressed one needs a copy.
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        setPointer(QByteArrayView(resource.data(), resource.size()));
    } else {
        inflated = resource.uncompressedData();
        setPointer(inflated);
    }
}
