// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Asks the desktop to open Target (a web address, a document, a program) with
// its default handler. The outcome is not reported.
void ShellOpen(const QString &Target);
