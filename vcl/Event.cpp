// SPDX-License-Identifier: MIT
#include "vcl/Event.h"

#include <exception>

namespace {
EventExceptionHandler installedHandler = nullptr;
}

void setEventExceptionHandler(EventExceptionHandler handler)
{
    installedHandler = handler;
}

void dispatchEvent(QObject *Sender, const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        // Called while the exception is being handled, terminate names it.
        if (!installedHandler)
            std::terminate();
        installedHandler(Sender);
    }
}
