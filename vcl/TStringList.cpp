// SPDX-License-Identifier: MIT
#include "vcl/TStringList.h"

#include "vcl/TCustomMemoryStream.h"
#include "vcl/TextDecoding.h"

void TStringList::LoadFromStream(TCustomMemoryStream &stream)
{
    // A byte-order mark counts only at the current position; "a\r\nb\n" gives two lines.
    lines = splitLines(decodeText(stream.Memory().sliced(stream.Position())));
    // Text after a NUL is dropped, yet passed over too.
    stream.setPosition(stream.Size());
}
