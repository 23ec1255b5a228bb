// SPDX-License-Identifier: MIT
#include "vcl/WaylandPlatform.h"

bool isWaylandPlatform(QStringView platformName)
{
    // Qt's Wayland platform answers to "wayland" and, for each of its ways
    // of handing the compositor its pictures, to "wayland-" and that way's
    // name: "wayland-egl", "wayland-xcomposite-glx" and the like. Qt gives
    // the name in lower case, however it was asked for.
    return platformName == u"wayland" || platformName.startsWith(u"wayland-");
}
