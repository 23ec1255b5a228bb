// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

// Whether Qt's platform of that name (QGuiApplication::platformName()) is
// its Wayland one, which needs its own ways out at the end of the program.
bool isWaylandPlatform(QStringView platformName);
