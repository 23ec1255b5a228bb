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
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class AccessibleChooser;
    void followPick(int index);
    void announcePick();

    // The style's own cue is a change of colour in a one-pixel border, too
    // faint to find the focus by; the frame is drawn around the chooser, on
    // its parent, as a focused label's is.
    FocusRing focusRing {this};
};
