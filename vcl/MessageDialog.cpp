// SPDX-License-Identifier: MIT
#include "vcl/MessageDialog.h"

#include <QApplication>
#include <QQueue>

namespace {
struct Answers
{
    QQueue<QMessageBox::StandardButton> next;
    MessageDialog::Observer observer;
    bool failOnUnexpected = false;
};

Answers &answers()
{
    static Answers instance;
    return instance;
}
} // namespace

QMessageBox::StandardButton MessageDialog::show(const Request &request)
{
    if (!answers().next.isEmpty())
        return answers().next.dequeue();
    if (answers().observer)
        return answers().observer(request);
    if (answers().failOnUnexpected) {
        qFatal("Unexpected message box \"%s\": %s", qUtf8Printable(request.caption),
            qUtf8Printable(request.text));
    }

    // The box belongs to the window it is about: centred over it, and on
    // Wayland, where a window without a parent goes wherever the compositor
    // puts it, kept above it.
    QMessageBox box(
        request.icon, request.caption, request.text, request.buttons, QApplication::activeWindow());
    return QMessageBox::StandardButton(box.exec());
}

void MessageDialog::setNextAnswer(QMessageBox::StandardButton button)
{
    answers().next.enqueue(button);
}

void MessageDialog::setObserver(Observer value)
{
    answers().observer = std::move(value);
}

void MessageDialog::setFailOnUnexpected(bool fail)
{
    answers().failOnUnexpected = fail;
}
