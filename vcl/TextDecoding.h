// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// How a string list turns bytes into lines. Every byte sequence decodes to some
// text: bytes that are not valid in the chosen encoding become U+FFFD, but in
// a Windows code page, which maps them as Windows does.

// Picks the encoding by byte-order mark (EF BB BF, FF FE, FE FF, tested in that
// order) and skips the mark. Without one the bytes are in the system's ANSI
// code page on Windows; elsewhere, where there is none, they are Windows-1252,
// with its five unassigned bytes read as the C1 controls of the same value.
// The text ends at the first NUL.
QString decodeText(QByteArrayView bytes);

#ifdef _WIN32
// The bytes in the given Windows code page.
QString decodeCodePage(QByteArrayView bytes, unsigned codePage);
#endif

// The lines of the text, breaks not included. CR LF, a lone CR and a lone LF
// each end a line; a break at the very end adds no empty line.
QStringList splitLines(QStringView text);
