#include "vcl/TextDecoding.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

// 0x80..0x9F of Windows-1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned there
// and pass through as the control characters of the same value.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWith(QByteArrayView bytes, std::initializer_list<uchar> mark)
{
    return bytes.size() >= qsizetype(mark.size())
        && std::equal(mark.begin(), mark.end(), reinterpret_cast<const uchar *>(bytes.data()));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    // Latin-1 agrees with Windows-1252 everywhere but 0x80..0x9F, so convert in
    // one fast pass and patch that range afterwards, if it occurs at all.
    QString text = QString::fromLatin1(bytes);
    const auto isC1 = [](char byte) { return (uchar(byte) & 0xE0) == 0x80; };
    const auto first = std::find_if(bytes.begin(), bytes.end(), isC1);
    if (first == bytes.end())
        return text;

    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = first - bytes.begin(); i < bytes.size(); ++i) {
        if (isC1(bytes[i]))
            out[i] = windows1252High[uchar(bytes[i]) - 0x80];
    }
    return text;
}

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
    QString text;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = QString::fromUtf8(bytes.sliced(3));
    else if (startsWith(bytes, {0xFF, 0xFE}))
        text = decodeUtf16(bytes.sliced(2), false);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = decodeUtf16(bytes.sliced(2), true);
    else
        text = decodeWindows1252(bytes);

    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList splitLines(QStringView text)
{
    const qsizetype length = text.size();
    const auto find = [&](char16_t c, qsizetype from) {
        const qsizetype at = text.indexOf(QChar(c), from);
        return at < 0 ? length : at;
    };

    // Both searches are vectorised by Qt; remembering where each break lies keeps
    // text with only one kind of break from being searched again per line.
    QStringList lines;
    qsizetype start = 0;
    qsizetype cr = find(u'\r', 0);
    qsizetype lf = find(u'\n', 0);
    while (start < length) {
        const qsizetype end = std::min(cr, lf);
        lines.append(text.sliced(start, end - start).toString());
        if (end == length)
            break;
        start = (end == cr && lf == cr + 1) ? cr + 2 : end + 1;
        if (cr < start)
            cr = find(u'\r', start);
        if (lf < start)
            lf = find(u'\n', start);
    }
    return lines;
}
