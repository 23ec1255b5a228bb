// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box the program shows goes through here, so that a test can
// see what would have been shown and answer it instead of a person.
class MessageDialog
{
public:
    struct Request
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    };
    using Observer = std::function<QMessageBox::StandardButton(const Request &)>;

    // Shows the box modally, over the active window, and returns the button
    // that closed it.
    static QMessageBox::StandardButton show(const Request &request);

    // The next box is not shown: the button given answers it. Answers queue,
    // one a box, and come before the observer.
    static void setNextAnswer(QMessageBox::StandardButton button);

    // While an observer is set, it receives every request nobody answered in
    // advance, in place of the box, and its answer is returned. Pass an empty
    // observer to show boxes again.
    static void setObserver(Observer observer);

    // For a test, where no person is there to close a box: a box that neither
    // an answer nor an observer expects ends the program at once, naming the
    // box, instead of waiting in its event loop for a click that never comes.
    static void setFailOnUnexpected(bool fail);
};
