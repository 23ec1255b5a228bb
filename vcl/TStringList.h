#pragma once

#include <QString>
#include <QStringList>

class TStream;

// An ordered list of strings, filled from a stream of text.
class TStringList
{
public:
    // Replaces the content with the lines of the text from the stream's position
    // to its end.
    void LoadFromStream(TStream &stream);

    // Replaces the content with the lines of text.
    void setText(QStringView text);

    int Count() const { return int(strings.size()); }
    const QString &operator[](int index) const { return strings.at(index); }
    void Add(const QString &string) { strings.append(string); }
    void Clear() { strings.clear(); }

    QStringList::const_iterator begin() const { return strings.cbegin(); }
    QStringList::const_iterator end() const { return strings.cend(); }

private:
    QStringList strings;
};
