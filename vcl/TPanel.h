// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

// A plain container: no bevel, no caption.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);
};
