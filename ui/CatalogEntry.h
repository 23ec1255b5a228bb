// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// One line of the catalogue: the text before its first "=" describes the entry,
// everything after it is the link. A line without "=" is all link.
//
// Both are views into the line, valid while it is: the list keeps them where
// they lie, in the decoded catalogue, and a copy of each on the way would
// cost more than the rest of the fill.
struct CatalogEntry
{
    QStringView Description;
    QStringView Link;
};

inline CatalogEntry SplitCatalogLine(QStringView S)
{
    // P is the position of the first "=", counted from 1; 0 when there is none.
    // (A plain search: the description before it is short, and Qt's search
    // takes longer to set out than to find it.)
    const auto found = std::find(S.begin(), S.end(), u'=');
    const qsizetype P = found == S.end() ? 0 : found - S.begin() + 1;
    return {S.first(P > 0 ? P - 1 : 0), S.sliced(P)};
}

// The views of a temporary line would dangle once the statement ends.
CatalogEntry SplitCatalogLine(QString &&) = delete;
