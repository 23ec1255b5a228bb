// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

// Stands in for the desktop's opener while it lives: xdg-open-recorder.sh,
// first on PATH as xdg-open, records each call's arguments byte for byte and
// exits with the given status. The program starts it detached, so tests wait
// for calls.
class OpenerStandIn
{
public:
    enum Kind { Records, Missing };

    explicit OpenerStandIn(Kind kind = Records, int exitStatus = 0)
        : savedPath(qgetenv("PATH"))
    {
        if (kind == Records) {
            const QString opener = dir.filePath(QStringLiteral("xdg-open"));
            QFile::copy(QStringLiteral(QUORVANE_OPENER_RECORDER), opener);
            QFile::setPermissions(
                opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("QUORVANE_OPENER_RECORD", recordFile().toUtf8());
            qputenv("QUORVANE_OPENER_STATUS", QByteArray::number(exitStatus));
        }
        // Without a stand-in, nothing on PATH can open anything.
        const QByteArray path
            = kind == Records ? dir.path().toUtf8() + ':' + savedPath : dir.path().toUtf8();
        qputenv("PATH", path);
    }
    ~OpenerStandIn()
    {
        qputenv("PATH", savedPath);
        qunsetenv("QUORVANE_OPENER_RECORD");
        qunsetenv("QUORVANE_OPENER_STATUS");
    }
    OpenerStandIn(const OpenerStandIn &) = delete;
    OpenerStandIn &operator=(const OpenerStandIn &) = delete;

    // The arguments of every whole call recorded so far, oldest first.
    QList<QList<QByteArray>> calls() const
    {
        QFile record(recordFile());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> fields = record.readAll().split('\0');
        fields.removeLast(); // every field ends with a NUL
        QList<QList<QByteArray>> result;
        for (qsizetype at = 0; at < fields.size();) {
            const qsizetype count = fields[at].toLongLong();
            result.append(fields.mid(at + 1, count));
            at += 1 + count;
        }
        return result;
    }

private:
    QString recordFile() const { return dir.filePath(QStringLiteral("opener.record")); }

    QTemporaryDir dir;
    QByteArray savedPath;
};
