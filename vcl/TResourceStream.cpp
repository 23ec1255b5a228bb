// SPDX-License-Identifier: MIT
#include "vcl/TResourceStream.h"

#include "vcl/Exception.h"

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
    // The build stores these resources uncompressed, so the stream reads the
    // executable's own bytes in place.
    Q_ASSERT(resource.compressionAlgorithm() == QResource::NoCompression);
    setPointer(QByteArrayView(resource.data(), resource.size()));
}
