// SPDX-License-Identifier: MIT
// The main window as assistive technology reads it: names and roles of the
// window and its controls, one object an entry in every view style, the link
// label as a link that can be pressed, and a name for every control that can
// take the focus.
#include "OffscreenWarnings.h"
#include "ProjectsCatalog.h"
#include "ViewStyles.h"
#include "WindowFixture.h"
#include "vcl/TPanel.h"
#include "vcl/TStatusBar.h"

#include <QAccessible>

class TestWindowAccessibility : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        useProgramStyle();
    }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void namesRolesAndEntries_data();
    void namesRolesAndEntries();
    void labelIsALink();
    void everyFocusableControlHasAName();
};

void TestWindowAccessibility::namesRolesAndEntries_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("role");

    for (const ViewStyleRow &row : viewStyles) {
        QTest::newRow(row.item) << row.style
                                << int(row.style == vsReport ? QAccessible::Table
                                                             : QAccessible::List);
    }
}

void TestWindowAccessibility::namesRolesAndEntries()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, role);
    QVERIFY(showForm());
    pickWithKeyboard(form->ComboBox1, style);
    QAbstractItemView *view = form->ListView1->view();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QVERIFY(list);
    QCOMPARE(int(list->role()), role);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Catalogue"));
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);

    const int columns = style == vsReport ? 2 : 1;
    QCOMPARE(table->rowCount(), 28);
    QCOMPARE(table->columnCount(), columns);
    // The report's column captions come first, then the entries: nothing else.
    const int captions = style == vsReport ? 2 : 0;
    QCOMPARE(list->childCount(), captions + 28 * columns);
    // Each entry's description and link can be read.
    const Rows rows = projectsCatalogRows;
    for (int row = 0; row < 28; ++row) {
        for (int column = 0; column < columns; ++column) {
            QAccessibleInterface *cell = list->child(captions + row * columns + column);
            QVERIFY(cell);
            QCOMPARE(cell, table->cellAt(row, column));
            QCOMPARE(list->indexOfChild(cell), captions + row * columns + column);
            QCOMPARE(cell->parent(), list);
            QCOMPARE(int(cell->role()),
                int(style == vsReport ? QAccessible::Cell : QAccessible::ListItem));
            QCOMPARE(cell->text(QAccessible::Name), rows[row][column]);
            QVERIFY(!cell->state().invisible);
        }
        // The report reads the link in its own cell, not as the description too.
        QCOMPARE(table->cellAt(row, 0)->text(QAccessible::Description),
            style == vsReport ? QString() : rows[row][1]);
    }
    if (style == vsReport) {
        QCOMPARE(list->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Description"));
        QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Github link"));
    }
    QCOMPARE(list->child(captions + 28 * columns), nullptr);

    // The list's name is read once: the frame around the views has none.
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(form->ListView1);
    QVERIFY(frame->text(QAccessible::Name).isEmpty());
    // Around the view that shows the entries alone: the other is no part of it.
    QCOMPARE(frame->childCount(), 1);
    QCOMPARE(frame->child(0), list);
    QVERIFY(!frame->state().focusable);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quorvane"));
    // The frame and the bar above the list only hold controls: a reader is
    // given the controls as the window's own, and announces no nameless
    // container on the way to one.
    const QList<QAccessibleInterface *> controls {list,
        QAccessible::queryAccessibleInterface(form->Label2),
        QAccessible::queryAccessibleInterface(form->Label1),
        QAccessible::queryAccessibleInterface(form->ComboBox1),
        QAccessible::queryAccessibleInterface(form->StatusBar1)};
    QCOMPARE(window->childCount(), controls.size());
    for (int index = 0; index < controls.size(); ++index) {
        QCOMPARE(window->child(index), controls[index]);
        QCOMPARE(window->indexOfChild(controls[index]), index);
        QCOMPARE(controls[index]->parent(), window);
    }

    QAccessibleInterface *chooser = QAccessible::queryAccessibleInterface(form->ComboBox1);
    QCOMPARE(chooser->role(), QAccessible::ComboBox);
    QCOMPARE(chooser->text(QAccessible::Name), QStringLiteral("View style"));
    QCOMPARE(chooser->text(QAccessible::Value), QString::fromLatin1(viewStyles[style].item));

    // The status bar reads as its credit line, with nothing unnamed inside.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(form->StatusBar1);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name),
        QStringLiteral("Quorvane, made by the Quorvane contributors"));
    QCOMPARE(bar->childCount(), 0);
    // The bar above the list groups its controls; it is no window.
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Panel1)->role(), QAccessible::Pane);

    // The current entry is the object that has the focus.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QAccessibleInterface *last = table->cellAt(27, 0);
    QTRY_VERIFY(last->state().focused);
    QVERIFY(last->state().selected);
    QVERIFY(!table->cellAt(26, 0)->state().focused);
    QVERIFY(list->rect().intersects(last->rect()));
}

void TestWindowAccessibility::labelIsALink()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());

    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(form->Label1);
    QCOMPARE(link->role(), QAccessible::Link);
    // Heard without the caption's trailing blank; what it opens keeps it.
    QCOMPARE(link->text(QAccessible::Name),
        QStringLiteral("Link: https://github.com/quorvane/quorvane/discussions"));
    QVERIFY(link->state().focusable);
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().first(), QAccessibleActionInterface::pressAction());
    // The chooser's label stays text.
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Label2)->role(), QAccessible::StaticText);

    actions->doAction(QAccessibleActionInterface::pressAction());

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

void TestWindowAccessibility::everyFocusableControlHasAName()
{
    QVERIFY(showForm());
    for (const ViewStyleRow &style : viewStyles) {
        pickWithKeyboard(form->ComboBox1, style.style);
        for (QWidget *control : form->findChildren<QWidget *>()) {
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(form.get())
                || control->focusProxy()) {
                continue;
            }
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                qPrintable(QStringLiteral("%1 (%2) has no name")
                               .arg(control->objectName(),
                                   QLatin1String(control->metaObject()->className()))));
        }
    }
}

QTEST_MAIN(TestWindowAccessibility)
#include "tst_window_accessibility.moc"
