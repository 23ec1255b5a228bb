// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageLogContext>
#include <QString>

#include <mutex>
#include <vector>

// Without a display to connect to, Qt prints its platform plugins' warnings
// and then aborts through qFatal: several lines about reinstalling, and a core
// dump. While the application object is being built, its messages are held
// back instead, for as long as a StartupMessages lives; a fatal one ends the
// program with status 1, and otherwise they go on, in order, to whoever
// handled messages before. The end says in one line that no display answered
// when that is what the platform said; any other cause is Qt's to tell (a
// plugin missing, or one of its libraries), so then its messages go on as
// they are, the fatal one too.
class StartupMessages
{
public:
    // invocation: how the program was started (its argv[0]), for the
    // one-line message.
    explicit StartupMessages(const char *invocation);
    ~StartupMessages();
    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

private:
    struct Held
    {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);
    // What Qt's X11 and Wayland platforms say when no display server
    // answers them.
    static bool saysNoDisplay(const Held &message);
    // Hands the held messages to the handler before, in order; the caller
    // holds the lock.
    static void passOn();

    static inline const char *programName = "";
    static inline QtMessageHandler previous = nullptr;
    static inline std::mutex mutex;
    static inline std::vector<Held> held;
};
