// SPDX-License-Identifier: MIT
// Writes a synthetic catalogue of the given number of lines:
//   make_catalog LINES OUTPUT
// The file is left alone when it already holds that catalogue, so that what is
// built from it is not built again.

#include "SyntheticCatalog.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    bool isNumber = false;
    const int lines = argc == 3 ? QByteArray(argv[1]).toInt(&isNumber) : 0;
    if (!isNumber || lines < 0) {
        std::fprintf(stderr, "usage: make_catalog LINES OUTPUT\n");
        return 2;
    }
    const QByteArray text = syntheticCatalog(lines);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (file.open(QIODevice::ReadOnly) && file.readAll() == text)
        return 0;
    file.close();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
        std::fprintf(stderr, "make_catalog: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
