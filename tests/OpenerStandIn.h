// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

// Stands in for the desktop's opener: an xdg-open first on PATH that records
// each call's arguments, byte for byte, in a file of its own, and exits with
// the given status. The program starts it detached, so tests wait for calls.
class OpenerStandIn
{
public:
    enum Kind { Records, Missing };

    explicit OpenerStandIn(Kind kind = Records, int exitStatus = 0)
        : savedPath(qgetenv("PATH"))
    {
        if (kind == Records) {
            QFile script(dir.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write(QStringLiteral(
                "#!/bin/sh\n"
                "calls='%1'\n"
                "record=\"$calls/$(date +%s%N)-$$\"\n"
                "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > \"$record.part\"\n"
                "mv \"$record.part\" \"$record.call\"\n"
                "exit %2\n")
                             .arg(dir.path())
                             .arg(exitStatus)
                             .toUtf8());
            script.setPermissions(
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Without a stand-in, nothing on PATH can open anything.
        const QByteArray path
            = kind == Records ? dir.path().toUtf8() + ':' + savedPath : dir.path().toUtf8();
        qputenv("PATH", path);
    }
    ~OpenerStandIn() { qputenv("PATH", savedPath); }
    OpenerStandIn(const OpenerStandIn &) = delete;
    OpenerStandIn &operator=(const OpenerStandIn &) = delete;

    // The arguments of every call so far, oldest first.
    QList<QList<QByteArray>> calls() const
    {
        QList<QList<QByteArray>> result;
        const QDir records(dir.path(), QStringLiteral("*.call"), QDir::Name, QDir::Files);
        for (const QString &name : records.entryList()) {
            QFile record(records.filePath(name));
            record.open(QIODevice::ReadOnly);
            QList<QByteArray> arguments = record.readAll().split('\0');
            arguments.removeLast(); // every argument ends with a NUL
            result.append(arguments);
        }
        return result;
    }

private:
    QTemporaryDir dir;
    QByteArray savedPath;
};
