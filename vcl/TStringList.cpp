// SPDX-License-Identifier: MIT
#include "vcl/TStringList.h"

#include "vcl/TCustomMemoryStream.h"

// Keeps each line as a start and length in one text, decoded whole or appended to.
void TStringList::LoadFromStream(TCustomMemoryStream &stream)
{
    text = decodeText(stream.Memory().sliced(stream.Position()));
    lines = splitLines(text);
    stream.setPosition(stream.Size());
}

void TStringList::Add(QStringView string)
{
    // The start is the text's size before the append.
    lines.append({text.size(), string.size()});
    text.append(string);
}
