// SPDX-License-Identifier: MIT
#include "vcl/TComboBox.h"

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] { OnChange(this); });
}
