// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"
#include "vcl/TApplication.h"
#include "vcl/TStyleManager.h"

int main()
{
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    TStyleManager::TrySetStyle(QStringLiteral("Silver"));
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
