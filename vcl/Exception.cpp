// SPDX-License-Identifier: MIT
#include "vcl/Exception.h"

namespace {
const auto resourceNotFoundFormat = QStringLiteral("Resource %s not found");
}

// Converts the member, since the parameter of that name is moved from by then; what() points into
// the result.
Exception::Exception(QString message)
    : message(std::move(message))
    , utf8(this->message.toUtf8())
{
}

EResNotFound::EResNotFound(const QString &resourceName)
    : Exception(QString(resourceNotFoundFormat).replace(QLatin1String("%s"), resourceName))
{
}
