// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Catalogues of any length for tests and benchmarks. Line i, counted from 1,
// describes "Entry-i" and links to https://example.org/entries/i; CR LF
// separates the lines and none follows the last, as in the shipped catalogue.
inline QString syntheticDescription(int line)
{
    return QStringLiteral("Entry-%1").arg(line);
}

inline QString syntheticLink(int line)
{
    return QStringLiteral("https://example.org/entries/%1").arg(line);
}

inline QByteArray syntheticCatalog(int lines)
{
    QByteArray text;
    for (int line = 1; line <= lines; ++line) {
        if (line > 1)
            text += "\r\n";
        text += (syntheticDescription(line) + u'=' + syntheticLink(line)).toLatin1();
    }
    return text;
}
