// SPDX-License-Identifier: MIT
#include "os/ShellOpen.h"

#ifdef _WIN32
// shellapi.h builds on the types windows.h declares.
#include <windows.h>

#include <shellapi.h>
#else
#include <QProcess>
#endif

void ShellOpen(const QString &Target)
{
#ifdef _WIN32
    ShellExecuteW(
        nullptr, L"OPEN", reinterpret_cast<LPCWSTR>(Target.utf16()), L"", L"", SW_SHOWNORMAL);
#else
    // No shell: the target reaches the opener as one argument, unchanged. The
    // opener runs on its own, so no exited child is left behind to reap.
    QProcess::startDetached(QStringLiteral("xdg-open"), {Target});
#endif
}
