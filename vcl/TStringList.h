// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class TCustomMemoryStream;

// An ordered list of strings, filled from a stream of text.
class TStringList
{
public:
    // Replaces the content with the lines of the text from the stream's position
    // to its end, decoded where the bytes lie, and moves the stream to its end.
    void LoadFromStream(TCustomMemoryStream &stream);

    int Count() const { return int(lines.size()); }
    const QString &operator[](int index) const { return lines.at(index); }

    QStringList::const_iterator begin() const { return lines.cbegin(); }
    QStringList::const_iterator end() const { return lines.cend(); }
    QStringList::iterator begin() { return lines.begin(); }
    QStringList::iterator end() { return lines.end(); }

private:
    QStringList lines;
};
