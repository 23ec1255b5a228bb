#include "vcl/TComboBox.h"

#include "vcl/TApplication.h"

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this,
        [this] { Application->CallHandler(this, [this] { Q_EMIT Change(this); }); });
}
