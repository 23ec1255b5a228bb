// SPDX-License-Identifier: MIT
#include "vcl/TextDecoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

#ifdef _WIN32
#include <windows.h>

#include <climits>
#endif

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

#ifndef _WIN32
// 0x80..0x9F of Windows-1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned there
// and pass through as the control characters of the same value.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

#endif

bool startsWith(QByteArrayView bytes, std::initializer_list<uchar> mark)
{
    return bytes.size() >= qsizetype(mark.size())
        && std::equal(mark.begin(), mark.end(), reinterpret_cast<const uchar *>(bytes.data()));
}

bool isAscii(QByteArrayView bytes)
{
    // Without an early exit the compiler vectorises the loop.
    uchar high = 0;
    for (const char byte : bytes)
        high |= uchar(byte);
    return high < 0x80;
}

#ifndef _WIN32
QString decodeWindows1252(QByteArrayView bytes)
{
    // Latin-1 agrees with Windows-1252 everywhere but 0x80..0x9F, so convert in
    // one fast pass and patch that range afterwards, if it occurs at all.
    QString text = QString::fromLatin1(bytes);
    if (isAscii(bytes))
        return text;

    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((uchar(bytes[i]) & 0xE0) == 0x80)
            out[i] = windows1252High[uchar(bytes[i]) - 0x80];
    }
    return text;
}

#endif

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    const bool oddByte = bytes.size() % 2 != 0;
    QString text(units + (oddByte ? 1 : 0), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());

    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = in[2 * i];
        const uchar second = in[2 * i + 1];
        out[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    // A surrogate is only text as half of a pair.
    for (qsizetype i = 0; i < units; ++i) {
        if (QChar::isHighSurrogate(out[i]) && i + 1 < units && QChar::isLowSurrogate(out[i + 1]))
            ++i;
        else if (QChar::isSurrogate(out[i]))
            out[i] = replacementCharacter;
    }
    if (oddByte)
        out[units] = replacementCharacter;
    return text;
}

} // namespace

QString decodeText(QByteArrayView bytes)
{
    const auto beforeNul = [](QByteArrayView encoded) {
        // In UTF-8 and in a single-byte code page only a zero byte means NUL.
        const qsizetype nul = encoded.indexOf('\0');
        return nul < 0 ? encoded : encoded.first(nul);
    };

    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        // Only the first mark is skipped: a second one is text.
        QStringDecoder utf8(QStringDecoder::Utf8,
            QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        return utf8(beforeNul(bytes.sliced(3)));
    }

    const bool littleEndian = startsWith(bytes, {0xFF, 0xFE});
    if (!littleEndian && !startsWith(bytes, {0xFE, 0xFF})) {
#ifdef _WIN32
        return decodeCodePage(beforeNul(bytes), GetACP());
#else
        return decodeWindows1252(beforeNul(bytes));
#endif
    }

    QString text = decodeUtf16(bytes.sliced(2), !littleEndian);
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text;
}

#ifdef _WIN32
QString decodeCodePage(QByteArrayView bytes, unsigned codePage)
{
    // Every ANSI code page agrees with ASCII, which converts in one fast pass.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // The conversion counts in int; no executable carries a resource that long.
    const int size = int(std::min<qsizetype>(bytes.size(), INT_MAX));
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    QString text(units, Qt::Uninitialized);
    MultiByteToWideChar(
        codePage, 0, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()), units);
    return text;
}
#endif

QStringList splitLines(QStringView text)
{
    QStringList lines;
    // Where the next LF lies, or the text's size when there is none: searched
    // for again only once passed, so that a text of lone CRs is read once.
    qsizetype lineFeed = -1;
    for (qsizetype start = 0; start < text.size();) {
        if (lineFeed < start) {
            lineFeed = text.indexOf(QChar(u'\n'), start);
            if (lineFeed < 0)
                lineFeed = text.size();
        }
        const QStringView upToLineFeed = text.sliced(start, lineFeed - start);
        const qsizetype carriageReturn = upToLineFeed.indexOf(QChar(u'\r'));
        if (carriageReturn < 0) {
            lines.append(upToLineFeed.toString());
            start = lineFeed + 1;
            continue;
        }
        lines.append(upToLineFeed.first(carriageReturn).toString());
        start += carriageReturn + 1;
        // CR LF is one break.
        if (start == lineFeed)
            ++start;
    }
    return lines;
}
