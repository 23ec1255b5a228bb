// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TextDecoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <iterator>

class TCustomMemoryStream;

// An ordered list of strings, filled from a stream of text. The lines stay in
// the one decoded text they came from: a list of a catalogue's lines costs no
// string of its own per line.
class TStringList
{
public:
    // Replaces the content with the lines of the text from the stream's position
    // to its end, decoded where the bytes lie, and moves the stream to its end.
    void LoadFromStream(TCustomMemoryStream &stream);

    int Count() const { return int(lines.size()); }
    // Valid until the list next changes.
    QStringView operator[](int index) const
    {
        const TextLine line = lines.at(index);
        return QStringView(text).sliced(line.start, line.length);
    }
    void Add(QStringView string);
    // The one text all the lines lie in, one after another.
    const QString &sharedText() const { return text; }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QStringView;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QStringView;

        const_iterator() = default;
        const_iterator(const TStringList *list, int index)
            : list(list)
            , index(index)
        {
        }
        QStringView operator*() const { return (*list)[index]; }
        const_iterator &operator++()
        {
            ++index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        const TStringList *list = nullptr;
        int index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

private:
    QString text;
    QList<TextLine> lines;
};
