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
    // whole application for as long as it runs: a style or palette set on the
    // application later, as a desktop's platform theme does when the user
    // changes its look, is put back at once. While the system asks programs
    // for high contrast, the style's colours give way to the system's, and
    // come back when it no longer does. "Windows", the name of the system's
    // own look, puts the native look back and holds nothing. When there is
    // no style of that name, shows "Style '<name>' not found" if
    // ShowErrorDialog is set, leaves the look as it was and returns false.
    static bool TrySetStyle(const QString &name, bool ShowErrorDialog = true);

    // The name of the style in force, empty for the native look.
    static QString ActiveStyleName();

    // Whether the system asks programs for high contrast: Windows' high
    // contrast setting, or from Qt 6.10 on the contrast preference Qt reads
    // from the desktop. QUORVANE_HIGH_CONTRAST=1 or 0 in the environment
    // overrides it, for desktops that cannot say.
    static bool HighContrast();
};
