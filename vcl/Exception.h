// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's errors. Handlers let these escape; the layer catches them at the
// event boundary and the application shows their message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &Message() const { return message; }
    const char *what() const noexcept override { return utf8.constData(); }

private:
    QString message;
    QByteArray utf8;
};

// The format with its one "%s" replaced by the argument, as the program's
// messages are written.
QString formatMessage(const QString &format, const QString &argument);

class EResNotFound : public Exception
{
public:
    explicit EResNotFound(const QString &resourceName);
};
