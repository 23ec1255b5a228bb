// SPDX-License-Identifier: MIT
#include "vcl/TStringList.h"

#include "vcl/TStream.h"

#include <QByteArray>

void TStringList::LoadFromStream(TStream &stream)
{
    QByteArray bytes(stream.Size() - stream.Position(), Qt::Uninitialized);
    bytes.truncate(stream.Read(bytes.data(), bytes.size()));
    setText(decodeText(bytes));
}

void TStringList::setText(const QString &value)
{
    text = value;
    lines = splitLines(text);
}

void TStringList::Add(QStringView string)
{
    lines.append({text.size(), string.size()});
    text.append(string);
}

void TStringList::Clear()
{
    text.clear();
    lines.clear();
}
