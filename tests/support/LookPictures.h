// SPDX-License-Identifier: MIT
#pragma once

#include "WindowFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

// The window, its entry menu and its hint as pictures: what a change of the
// look must leave as it was, pixel for pixel.
struct LookPictures
{
    QImage window;
    QImage menu;
    QImage hint;
};

// Takes the pictures in the report, the menu opened on its second entry and
// the hint where the platform would ask for it; a failure ends the test.
inline void takeLookPictures(TForm1 *form, LookPictures &taken)
{
    form->ListView1->setViewStyle(vsReport);
    QMenu *menu = rightClickEntry(form, 2);
    QVERIFY(menu);
    taken.menu = menu->grab().toImage();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(shownMenu(), static_cast<QMenu *>(nullptr), 5000);

    QWidget *viewport = form->ListView1->view()->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() - 4);
    QHelpEvent request(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    // Qt deletes a hidden hint's label later.
    QPointer<QWidget> tip;
    QVERIFY(QTest::qWaitFor([&tip] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        }
        return tip != nullptr;
    }));
    taken.hint = tip->grab().toImage();
    QToolTip::hideText();
    QTRY_VERIFY(!tip || !tip->isVisible());

    // Last, with the entry the menu was opened on selected, as it stays.
    taken.window = form->grab().toImage();
}

// Takes the pictures again: each must be as in `before`, pixel for pixel.
inline void expectLookAsBefore(TForm1 *form, const LookPictures &before)
{
    LookPictures after;
    takeLookPictures(form, after);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(after.window, before.window);
    QCOMPARE(after.menu, before.menu);
    QCOMPARE(after.hint, before.hint);
}
