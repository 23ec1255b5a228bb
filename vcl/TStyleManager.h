// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Visual styles carried in the executable's style resources. A style file holds
// "Key: Value" lines: its Name, the Qt style it builds on (Qt-Style) and the
// palette's colours by their role names; lines starting with # are comments.
class TStyleManager
{
public:
    // Applies the style called name, compared without regard to case, to the
    // whole application. When there is none, shows "Style '<name>' not found"
    // if ShowErrorDialog is set, leaves the look as it was and returns false.
    static bool TrySetStyle(const QString &name, bool ShowErrorDialog = true);

    // The name of the style in force, empty for the native look.
    static QString ActiveStyleName();
};
