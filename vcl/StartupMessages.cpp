// SPDX-License-Identifier: MIT
#include "vcl/StartupMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt tells an absent context field from an empty one.
const char *orNull(const QByteArray &text)
{
    // An array built from a null pointer is null itself, so the missing field comes back as
    // nullptr.
    return text.isNull() ? nullptr : text.constData();
}

} // namespace

StartupMessages::StartupMessages(const char *invocation)
{
    const char *slash = std::strrchr(invocation, '/');
    // Only the pointer is kept, so invocation must outlive the held messages; "/usr/bin/app" gives
    // "app".
    programName = slash ? slash + 1 : invocation;
    previous = qInstallMessageHandler(&StartupMessages::hold);
}

StartupMessages::~StartupMessages()
{
    // First, so that a message logged by the previous handler during passOn() cannot re-enter
    // hold() and wait for the lock taken here.
    qInstallMessageHandler(previous);
    const std::lock_guard lock(mutex);
    passOn();
}

void StartupMessages::hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(mutex);
    if (type != QtFatalMsg) {
        // The context's strings are borrowed for this call, so they are copied.
        held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
            QByteArray(context.category), text});
        return;
    }
    // Any held message can decide this, not just the latest; on a match they are all dropped
    // unprinted.
    if (std::any_of(held.cbegin(), held.cend(), &StartupMessages::saysNoDisplay)) {
        std::fprintf(stderr, "%s: cannot connect to a display\n", programName);
    } else {
        passOn();
        // As a critical message: the handler before would abort on a fatal
        // one.
        previous(QtCriticalMsg, context, text);
    }
    std::fflush(stderr);
    // Nothing half-built may run its clean-up on the way out.
    std::_Exit(1);
}

bool StartupMessages::saysNoDisplay(const Held &message)
{
    // Prefixes, so a display name may follow, as in "could not connect to display :0".
    return (message.category == "qt.qpa.xcb"
               && message.text.startsWith(QLatin1String("could not connect to display")))
        || message.text.startsWith(QLatin1String("Failed to create wl_display"));
}

void StartupMessages::passOn()
{
    for (const Held &message : held) {
        const QMessageLogContext context(
            orNull(message.file), message.line, orNull(message.function), orNull(message.category));
        previous(message.type, context, message.text);
    }
    // The list is static: left filled, it would be passed on again by a later instance.
    held.clear();
}
