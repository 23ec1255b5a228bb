#include "vcl/TStringList.h"

#include "vcl/TStream.h"
#include "vcl/TextDecoding.h"

#include <QByteArray>

void TStringList::LoadFromStream(TStream &stream)
{
    QByteArray bytes(stream.Size() - stream.Position(), Qt::Uninitialized);
    bytes.truncate(stream.Read(bytes.data(), bytes.size()));
    setText(decodeText(bytes));
}

void TStringList::setText(QStringView text)
{
    strings = splitLines(text);
}
