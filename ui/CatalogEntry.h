// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// One line of the catalogue: the text before its first "=" describes the entry,
// everything after it is the link. A line without "=" is all link.
//
// Both are views into the line, valid while it is: the list copies them into
// its own store, and a copy of each on the way would cost as much as the
// rest of the fill.
struct CatalogEntry
{
    QStringView Description;
    QStringView Link;
};

inline CatalogEntry SplitCatalogLine(QStringView S)
{
    // P is the position of the first "=", counted from 1; 0 when there is none.
    const qsizetype P = S.indexOf(u'=') + 1;
    return {S.first(P > 0 ? P - 1 : 0), S.sliced(P)};
}

// The views of a temporary line would dangle once the statement ends.
CatalogEntry SplitCatalogLine(QString &&) = delete;
