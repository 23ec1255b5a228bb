// SPDX-License-Identifier: MIT
#pragma once

#include <QStatusBar>

class QLabel;

// The bar at the window's foot, with one panel that runs to its right edge.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString PanelText() const;
    void setPanelText(const QString &text);
    int PanelWidth() const;
    void setPanelWidth(int width);

private:
    QLabel *panel;
};
