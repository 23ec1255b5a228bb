// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"
#include "vcl/TApplication.h"
#include "vcl/TStyleManager.h"

// The command line is not looked at. Qt's Windows entry point hands it over
// all the same, and so wants the two parameters.
int main(int argc, char *argv[])
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    TStyleManager::TrySetStyle(QStringLiteral("Silver"));
    Application->CreateForm(Form1);
    return Application->Run();
}
