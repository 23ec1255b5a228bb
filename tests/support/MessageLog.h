// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/MessageDialog.h"

#include <QList>

// Records every message box the program asks for while it lives, and answers
// each with its first button, as a person dismissing it would.
class MessageLog
{
public:
    MessageLog()
    {
        MessageDialog::setObserver([this](const MessageDialog::Request &request) {
            requests.append(request);
            for (int bit = 0; bit < 32; ++bit) {
                const auto button = QMessageBox::StandardButton(1u << bit);
                if (request.buttons & button)
                    return button;
            }
            return QMessageBox::NoButton;
        });
    }
    ~MessageLog() { MessageDialog::setObserver({}); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QList<MessageDialog::Request> requests;
};
