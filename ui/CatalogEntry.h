// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// One line of the catalogue: the text before its first "=" describes the entry,
// everything after it is the link. A line without "=" is all link.
struct CatalogEntry
{
    QString Description;
    QString Link;
};

inline CatalogEntry SplitCatalogLine(const QString &S)
{
    // P is the position of the first "=", counted from 1; 0 when there is none.
    const qsizetype P = S.indexOf(u'=') + 1;
    return {S.first(P > 0 ? P - 1 : 0), S.sliced(P)};
}
