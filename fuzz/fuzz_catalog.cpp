// SPDX-License-Identifier: MIT
#include "ui/CatalogEntry.h"
#include "vcl/TCustomMemoryStream.h"
#include "vcl/TStringList.h"
#include "vcl/TextDecoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

// qFatal aborts, which libFuzzer records as a crash along with the input.
#define CHECK(condition)                                                                           \
    ((condition) ? void() : qFatal("fuzz_catalog:%d: %s does not hold", __LINE__, #condition))

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

qsizetype breakLength(QStringView text, qsizetype at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

bool hasByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
        || bytes.startsWith("\xFE\xFF");
}

// Counted one character at a time, independently of the vectorised search the
// splitter relies on.
qsizetype expectedLineCount(QStringView text)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBreak(text[i])) {
            i += breakLength(text, i) - 1;
            ++breaks;
        }
    }
    return breaks + (text.isEmpty() || isBreak(text.back()) ? 0 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    TCustomMemoryStream stream(bytes);
    TStringList lines;
    lines.LoadFromStream(stream);
    CHECK(stream.Position() == stream.Size());

    const QString text = decodeText(bytes);
    CHECK(!text.contains(QChar(0)));
    if (!hasByteOrderMark(bytes)) {
        // A single-byte code page yields one character per byte.
        const qsizetype nul = bytes.indexOf('\0');
        CHECK(text.size() == (nul < 0 ? bytes.size() : nul));
    }
    CHECK(lines.Count() == expectedLineCount(text));

    // Every line must be the text between two breaks, in order, with nothing
    // dropped or repeated.
    qsizetype at = 0;
    for (const QString &line : lines) {
        CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)));
        CHECK(at + line.size() <= text.size());
        CHECK(QStringView(text).sliced(at, line.size()) == line);
        at += line.size();
        if (at < text.size()) {
            CHECK(isBreak(text[at]));
            at += breakLength(text, at);
        }

        const CatalogEntry entry = SplitCatalogLine(line);
        CHECK(!entry.Description.contains(u'='));
        if (line.contains(u'='))
            CHECK(entry.Description + u'=' + entry.Link == line);
        else
            CHECK(entry.Description.isEmpty() && entry.Link == line);
    }
    CHECK(at == text.size());
    return 0;
}
