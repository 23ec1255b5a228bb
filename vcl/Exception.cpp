// SPDX-License-Identifier: MIT
#include "vcl/Exception.h"

namespace {
const auto resourceNotFoundFormat = QStringLiteral("Resource %s not found");
}

// Converts this->message because the parameter has already been moved from; message must stay
// declared before utf8, whose bytes what() returns without copying.
Exception::Exception(QString message)
    : message(std::move(message))
    , utf8(this->message.toUtf8())
{
}

QString formatMessage(const QString &format, const QString &argument)
{
    return QString(format).replace(QLatin1String("%s"), argument);
}

EResNotFound::EResNotFound(const QString &resourceName)
    : Exception(formatMessage(resourceNotFoundFormat, resourceName))
{
}
