// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

// A read-only stream over a block of memory it does not own; the block must
// outlive it. Readers take the bytes where they lie.
class TCustomMemoryStream
{
public:
    explicit TCustomMemoryStream(QByteArrayView memory = {});
    virtual ~TCustomMemoryStream() = default;

    qint64 Size() const { return memory.size(); }
    qint64 Position() const { return position; }
    void setPosition(qint64 value) { position = qBound<qint64>(0, value, Size()); }

    QByteArrayView Memory() const { return memory; }

protected:
    void setPointer(QByteArrayView block);

private:
    QByteArrayView memory;
    qint64 position = 0;
};
