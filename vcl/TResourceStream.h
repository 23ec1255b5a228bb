// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TCustomMemoryStream.h"

#include <QResource>

// Resource types, as the resource names are grouped in the executable.
inline constexpr char RT_RCDATA[] = "RCDATA";

// Read-only view of a block of bytes embedded in the executable, found by type
// and name. Throws EResNotFound when the executable has no such resource.
class TResourceStream : public TCustomMemoryStream
{
public:
    TResourceStream(const QString &name, const char *type);

private:
    QResource resource;
    QByteArray inflated;
};
