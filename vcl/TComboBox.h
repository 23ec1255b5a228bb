// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QComboBox>

// A drop-down list to pick one item from. Change is raised when the user picks
// an item, with the mouse or the keyboard, never when code sets the index.
class TComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }

    TNotifyEvent OnChange;
    void setOnChange(const QString &handler) { OnChange.bindByName(this, handler); }
};
