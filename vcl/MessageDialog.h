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

    // Shows the box modally and returns the button that closed it.
    static QMessageBox::StandardButton show(const Request &request);

    // While an observer is set, it receives every request in place of the box
    // and its answer is returned. Pass an empty observer to show boxes again.
    static void setObserver(Observer observer);
};
