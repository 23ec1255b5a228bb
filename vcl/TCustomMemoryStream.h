// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TStream.h"

#include <QByteArrayView>

// A stream over a block of memory it does not own; the block must outlive it.
class TCustomMemoryStream : public TStream
{
public:
    explicit TCustomMemoryStream(QByteArrayView memory = {});

    qint64 Size() const override { return memory.size(); }
    qint64 Read(void *buffer, qint64 count) override;

    QByteArrayView Memory() const { return memory; }

protected:
    void setPointer(QByteArrayView block);

private:
    QByteArrayView memory;
};
