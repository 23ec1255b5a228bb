// SPDX-License-Identifier: MIT
#include "vcl/TCustomMemoryStream.h"

TCustomMemoryStream::TCustomMemoryStream(QByteArrayView memory)
    : memory(memory)
{
}

void TCustomMemoryStream::setPointer(QByteArrayView block)
{
    memory = block;
    // A position kept from the old block could lie past the new one's end.
    position = 0;
}
