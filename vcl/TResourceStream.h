// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TCustomMemoryStream.h"

#include <QResource>

// The types of resource the program reads, numbered as Windows numbers them.
enum class ResourceType {
    RCData = 10,
};

// Read-only view of a block of bytes embedded in the executable, found by type
// and name. Throws EResNotFound when the executable has no such resource.
class TResourceStream : public TCustomMemoryStream
{
public:
    TResourceStream(const QString &name, ResourceType type);

private:
    QResource resource;
};
