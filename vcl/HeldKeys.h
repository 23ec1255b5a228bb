// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>

// A key held down repeats its press; the person pressed it once. A control
// that acts on a key tells the first press from the repeats with this, fed
// every release of the keys it acts on.
//
// X11 repeats a held key as a release and a press with one time stamp. Qt
// marks the pair as repeats only when it has read the press by the time it
// handles the release, which on a busy machine it may not have done: a press
// at the very time of the release before it is a repeat all the same.
// (Events made in code have no time: 0.)
class HeldKeys
{
public:
    void released(const QKeyEvent *event) { last = {event->key(), event->timestamp()}; }

    bool isRepeat(const QKeyEvent *event) const
    {
        return event->isAutoRepeat()
            || (event->timestamp() != 0 && event->key() == last.key
                && event->timestamp() == last.timestamp);
    }

private:
    struct
    {
        int key = 0;
        ulong timestamp = 0;
    } last;
};
