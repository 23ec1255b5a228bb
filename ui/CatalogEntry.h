// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <utility>

// One line of the catalogue: the text before its first "=" describes the entry,
// everything after it is the link. A line without "=" is all link.
struct CatalogEntry
{
    QString Description;
    QString Link;
};

// Takes the line: the link is what is left of it once the description and
// the "=" are taken off its front, which costs no copy of the link.
inline CatalogEntry SplitCatalogLine(QString S)
{
    // P is the position of the first "=", counted from 1; 0 when there is none.
    const qsizetype P = S.indexOf(QChar(u'=')) + 1;
    QString Description = S.first(P > 0 ? P - 1 : 0);
    S.remove(0, P);
    return {std::move(Description), std::move(S)};
}
