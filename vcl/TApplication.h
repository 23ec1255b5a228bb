// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/TForm.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QApplication;
class QObject;

// The program's application object: brings up Qt, owns the windows it creates
// and shows the errors that escape event handlers.
class TApplication
{
public:
    static TApplication &instance();
    ~TApplication();

    // Brings up Qt. The command line is not handed on: no argument changes
    // what the program does.
    void Initialize();

    // Every top-level window has its own taskbar button under Qt, so the main
    // window owns its button either way.
    bool MainFormOnTaskBar = false;

    // Creates a window, stores it in reference and runs its creation handler.
    // The first window created becomes the main window. An error that stops
    // the window being made (a handler its definition names that the window
    // lacks, memory running out) is shown as an event handler's is; reference
    // is then null, and Run() ends the program.
    template<typename Form>
    void CreateForm(Form *&reference)
    {
        reference = nullptr;
        try {
            reference = new Form();
        } catch (...) {
            HandleException(nullptr);
            formFailed = true;
            return;
        }
        adoptForm(reference);
    }

    // Shows the main window and runs the event loop until it closes, then
    // releases the windows and Qt; the event loop's exit status, 0 when
    // there is no main window, or 1, with no window shown, when a window could
    // not be made. On Wayland the program ends with that status as soon as
    // the event loop returns, before anything is released.
    int Run();

    // The executable's file name without its extension, every letter after
    // the first in lower case.
    QString Title() const;

    // The program's own icon, at every size it is drawn at.
    QIcon Icon() const;

    // Shows the exception being handled; call it from a catch block.
    void HandleException(QObject *Sender);
    void ShowException(const QString &message);

private:
    TApplication();
    void adoptForm(TForm *form);

    int argc = 1;
    char *argv[2] = {};
    std::unique_ptr<QApplication> qtApplication;
    QList<QPointer<TForm>> forms;
    QPointer<TForm> mainForm;
    bool formFailed = false;
    mutable QIcon icon;
};

extern TApplication *const Application;
