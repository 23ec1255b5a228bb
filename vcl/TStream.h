// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// A readable sequence of bytes with a position, the common ground of the
// streams that string lists load from.
class TStream
{
public:
    virtual ~TStream() = default;

    virtual qint64 Size() const = 0;
    qint64 Position() const { return position; }
    void setPosition(qint64 value) { position = qBound<qint64>(0, value, Size()); }

    // Copies up to count bytes from the current position and moves past them.
    virtual qint64 Read(void *buffer, qint64 count) = 0;

protected:
    qint64 position = 0;
};
