// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TCustomMemoryStream.h"

#ifndef _WIN32
#include <QResource>
#endif

// The types of resource the program reads, numbered as Windows numbers them.
enum class ResourceType {
    RCData = 10,
};

#ifdef _WIN32
struct HINSTANCE__;
// The module whose resources streams read: the executable itself. Declared
// without <windows.h>, whose macros would reach every file that reads this.
extern HINSTANCE__ *HInstance;
#endif

// Read-only view of a block of bytes embedded in the executable, found by type
// and name. Throws EResNotFound when the executable has no such resource.
// On Windows these are the module's own resources, found with the Windows
// resource functions; elsewhere they are Qt's, in the folder of their type.
class TResourceStream : public TCustomMemoryStream
{
public:
    TResourceStream(const QString &name, ResourceType type);

#ifndef _WIN32
private:
    QResource resource;
#endif
};
