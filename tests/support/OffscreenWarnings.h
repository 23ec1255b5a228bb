// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QStringList>
#include <QtGlobal>

// Qt's offscreen platform, which the tests run on under Linux, warns whenever
// a window asks it for something it cannot do: raise a window, grab the
// keyboard for a popup, pass a window's size hints on to a window manager.
// Those warnings tell of the test platform, not of the program, and how
// many come depends on the Qt version; they are dropped before QtTest sees
// them, so that every other warning still fails the test that caused it
// (failOnWarning in each test's init()). Call it once QtTest has started.
inline void dropOffscreenPlatformWarnings()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                          const QString &text) {
        static const QStringList limits = {QStringLiteral("This plugin does not support raise()"),
            QStringLiteral("This plugin does not support grabbing the keyboard"),
            QStringLiteral("This plugin does not support propagateSizeHints()")};
        if (type == QtWarningMsg && limits.contains(text))
            return;
        previous(type, context, text);
    });
}
