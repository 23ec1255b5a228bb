// SPDX-License-Identifier: MIT
#include "vcl/TCustomMemoryStream.h"

#include <cstring>

TCustomMemoryStream::TCustomMemoryStream(QByteArrayView memory)
    : memory(memory)
{
}

qint64 TCustomMemoryStream::Read(void *buffer, qint64 count)
{
    const qint64 available = qBound<qint64>(0, Size() - position, count);
    if (available > 0) {
        std::memcpy(buffer, memory.data() + position, size_t(available));
        position += available;
    }
    return available;
}

void TCustomMemoryStream::setPointer(QByteArrayView block)
{
    memory = block;
    position = 0;
}
