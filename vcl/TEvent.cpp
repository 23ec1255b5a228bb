// SPDX-License-Identifier: MIT
#include "vcl/TEvent.h"

#include "vcl/TApplication.h"

void dispatchEvent(QObject *Sender, const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        // Called within the catch block, where HandleException can still find the error through
        // std::current_exception.
        Application->HandleException(Sender);
    }
}
