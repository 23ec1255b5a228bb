// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"
#include "vcl/FocusRing.h"

#include <QComboBox>

// A drop-down list to pick one item from. Change is raised when the user picks
// an item, with the mouse or the keyboard, never when code sets the index.
// With the keyboard focus it shows a frame around it, as a focused label does.
class TComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }

    TNotifyEvent OnChange;
    void setOnChange(const QString &handler) { OnChange.bindByName(this, handler); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followPick(int index);
    void announcePick();

    // Lives on the chooser's parent, beside it.
    FocusRing focusRing {this};
};
