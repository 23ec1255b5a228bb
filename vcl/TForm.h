// SPDX-License-Identifier: MIT
#pragma once

#include "vcl/Controls.h"

#include <QWidget>

class TApplication;

enum TPosition {
    poDesigned,
    poScreenCenter,
};

// A top-level window built from a window definition. Its creation handler runs
// once the window and all its components exist.
class TForm : public QWidget
{
    Q_OBJECT

public:
    using enum TPosition;

    explicit TForm(QWidget *parent = nullptr);

    TPosition Position() const { return position; }
    void setPosition(TPosition value) { position = value; }

    TNotifyEvent OnCreate;
    void setOnCreate(const QString &handler) { OnCreate.bindByName(this, handler); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class TApplication;
    void DoCreate();

    TPosition position = poDesigned;
    bool placed = false;
};
