// SPDX-License-Identifier: MIT
#include "CatalogReplacement.h"
#include "MessageLog.h"
#include "OffscreenWarnings.h"
#include "OpenerStandIn.h"
#include "ProjectsCatalog.h"
#include "SyntheticCatalog.h"
#include "ViewStyles.h"
#include "ui/Unit1.h"
#include "vcl/ImageListDelegate.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TImageList.h"
#include "vcl/TLabel.h"
#include "vcl/TListView.h"
#include "vcl/TPanel.h"
#include "vcl/TPopupMenu.h"
#include "vcl/TStatusBar.h"
#include "vcl/TStyleManager.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <memory>

using Rows = QList<QStringList>;

namespace {

// Builds the main window over a test catalogue, works it with mouse, keyboard, context menu and
// accessibility calls, and checks what it shows and which addresses it asks to open. init() puts
// the catalogue in place before a window exists, showForm() creates and shows the window, and
// cleanup() removes the window ahead of the catalogue. OpenerStandIn records the addresses and
// MessageLog the message dialogs; the tests make both before the window. The helpers below turn a
// row or an item number into pointer and key events, sent to the view that is in force at that
// moment.
const QString discussionCaption
    = QStringLiteral("Link: https://github.com/quorvane/quorvane/discussions ");
// The label's target, trailing blank and all, as the opener receives it.
const QByteArray discussionTarget
    = OpenerStandIn::asReceived("https://github.com/quorvane/quorvane/discussions ");

// CreateForm() stores the new window in Form1, and the returned pointer takes over its ownership.
// Form1 remains a plain reference, which goes back to null when the window is deleted.
std::unique_ptr<TForm1> createForm()
{
    Application->CreateForm(Form1);
    return std::unique_ptr<TForm1>(Form1);
}

// Reads the items themselves and not the view, so the result can be compared across view styles.
// An entry without sub-items gives an empty link, as there is no SubItems[0] to read.
Rows listedRows(const TListView *list)
{
    Rows rows;
    for (int i = 0; i < list->Items->Count(); ++i) {
        TListItem *item = list->Items->Item(i);
        rows.append({item->Caption(), item->SubItems.Count() > 0 ? item->SubItems[0] : QString()});
    }
    return rows;
}

// Asks the view in force for its model, so the index belongs to what is on show at the moment of
// the call. Column 0 holds the description.
QModelIndex entryIndex(const TListView *list, int row)
{
    return list->view()->model()->index(row, 0);
}

// Double-clicks where a person would: on the entry, brought into view first.
void doubleClickEntry(TListView *list, int row)
{
    QAbstractItemView *view = list->view();
    const QModelIndex entry = entryIndex(list, row);
    // Scrolling comes before visualRect(), whose result is in viewport coordinates and changes as
    // the view scrolls. Without it, a low row could lie outside the viewport and the click would
    // miss it.
    view->scrollTo(entry);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

// Moves the pointer over target to point to, with an event sent to the widget
// itself: moves made with the system's pointer arrive when the system gets
// round to them.
void movePointer(QWidget *target, QPoint to)
{
    // The event carries the position both in the widget and on the screen, and no button, so it is
    // a plain move and not a drag.
    QMouseEvent move(
        QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Opens the chooser with a click and clicks the item in its list.
void pickWithMouse(TComboBox *chooser, int index)
{
    QTest::mouseClick(chooser, Qt::LeftButton);
    QAbstractItemView *popup = chooser->view();
    // The list may take a moment to appear, and positions inside it mean nothing until it has.
    QTRY_VERIFY(popup->isVisible());
    const QModelIndex item = popup->model()->index(index, 0);
    const QPoint at = popup->visualRect(item).center();
    // The pointer travels to the item and clicks it a moment later, as a
    // hand does: a release where the opening click was, or within a
    // double-click's time of it, is no pick.
    movePointer(popup->viewport(),
        popup->visualRect(popup->model()->index(index == 0 ? 1 : 0, 0)).center());
    // The move before this one went to another row, row 1 for item 0 and row 0 for the others, so
    // this move really enters the wanted item.
    movePointer(popup->viewport(), at);
    // The delay passes the double-click interval by 50 ms, so this click cannot be joined to the
    // one that opened the list.
    QTest::mouseClick(
        popup->viewport(), Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 50);
    QTRY_VERIFY(!popup->isVisible());
}

// Steps through the chooser's items with the arrow keys, as a person would:
// each step is a pick of its own.
void pickWithKeyboard(TComboBox *chooser, int index)
{
    chooser->setFocus();
    // Goes one item up or down at a time and sends nothing when the item is already the current
    // one. The index must be one the chooser has, since the loop ends only on reaching it. Going
    // from 3 to 0 applies styles 2 and 1 on the way.
    while (chooser->ItemIndex() != index)
        QTest::keyClick(chooser, chooser->ItemIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Right-clicks the entry in row, as a person would; the menu that shows, or
// null when none does.
QMenu *rightClickEntry(TForm1 *form, int row)
{
    QAbstractItemView *view = form->ListView1->view();
    const QModelIndex entry = entryIndex(form->ListView1, row);
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    // The click makes the entry the selected one before the menu is asked for.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    // The platform asks for the menu after the click; the test does it here.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &request);
    // Polls until the menu exists. When the wait runs out the caller gets null and should check it
    // before use.
    if (!QTest::qWaitFor([form] { return form->PopupMenu1->menu() != nullptr; }))
        return nullptr;
    return form->PopupMenu1->menu();
}

// Clicks the menu's item of that text once the pointer has travelled to it
// from the corner where the menu opened, as a hand moves it: a menu takes a
// click that comes with no travel since it opened for no pick (Qt 6.8 finds
// none without these moves). False when it has no such item or stays open.
bool pickMenuItem(QMenu *menu, const QString &text)
{
    // Looks the item up by its text, so the order of the menu does not matter to the callers.
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            const QPoint at = menu->actionGeometry(action).center();
            // Eight equal steps from the menu's corner: for an item centred at (80, 24) the moves
            // go to (10, 3), (20, 6) and so on up to (80, 24). Multiplying before dividing makes
            // the last step land exactly on the item.
            const int steps = 8;
            for (int step = 1; step <= steps; ++step)
                movePointer(menu, at * step / steps);
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            // A click that the menu took for a pick closes it, so a menu that is still open after
            // the wait counts as a failure.
            return QTest::qWaitFor([menu] { return !menu->isVisible(); });
        }
    }
    return false;
}

// The list's place in a window of 1103 by 648: below the bar of 41 pixels and above the status bar
// of 19, which leaves 588.
const QRect listArea(0, 41, 1103, 588);

// Relative luminance and contrast ratio as the Web Content Accessibility
// Guidelines define them.
double luminance(const QColor &colour)
{
    // Undoes the gamma curve of one channel, given as 0 to 1. Black ends up with a luminance of 0
    // and white with 1.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

// The lighter colour goes on top whatever the order of the arguments. Black and white give 1.05 /
// 0.05 = 21, and two equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A band of one colour in a picture, walked from one pixel on in one direction.
struct Band
{
    // Counted in pixels, the starting pixel included.
    int thickness = 0;
    QColor colour;
    // The first pixel past it.
    QColor beyond;
};

// The start must lie inside the picture and the step must not be zero. Over two black pixels and
// then a white one, the thickness is 2, the colour black and the one beyond it white. A band that
// reaches the picture's edge leaves beyond as an invalid colour.
Band measureBand(const QImage &picture, QPoint from, QPoint step)
{
    Band band;
    band.colour = picture.pixelColor(from);
    QPoint at = from;
    // The bounds are checked first, so that no pixel outside the picture is asked for.
    while (picture.rect().contains(at) && picture.pixelColor(at) == band.colour) {
        ++band.thickness;
        at += step;
    }
    if (picture.rect().contains(at))
        band.beyond = picture.pixelColor(at);
    return band;
}

} // namespace

// The window and its catalogue are members and not locals of the tests, so cleanup() can remove
// them in the right order even after a test that returned early at a failed check.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    void init();
    void cleanup();

    void windowAfterCreation();
    void listShowsEveryEntry();
    void hintOverTheList();
    void catalogues_data();
    void catalogues();
    void missingCatalogue();
    void silverStyle_data();
    void silverStyle();
    void missingStyle();

    void doubleClickOpensSelectedLink_data();
    void doubleClickOpensSelectedLink();
    void doubleClickOnNoEntryOpensNothing_data();
    void doubleClickOnNoEntryOpensNothing();
    void doubleClickWithOtherButtonsOpensNothing_data();
    void doubleClickWithOtherButtonsOpensNothing();
    void returnOpensSelectedLink_data();
    void returnOpensSelectedLink();
    void returnWithoutSelectionOpensNothing();
    void labelHoverAndLeave();
    void labelClickOpensDiscussion_data();
    void labelClickOpensDiscussion();

    void chooseViewStyle_data();
    void chooseViewStyle();
    void manySwitchesKeepTheLayout();
    void captionsAreNotCutShort_data();
    void captionsAreNotCutShort();

    void firstKeyPicksAnEnd_data();
    void firstKeyPicksAnEnd();
    void homeAndEndReachTheEnds_data();
    void homeAndEndReachTheEnds();
    void leftAndRightKeepTheRow();
    void shiftF10OpensTheMenu_data();
    void shiftF10OpensTheMenu();
    void switchKeepsTheCurrentEntryInView_data();
    void switchKeepsTheCurrentEntryInView();
    void focusIndicators_data();
    void focusIndicators();
    void hintInTheWindowsFont();
    void linkFitsItsText_data();
    void linkFitsItsText();
    void dragCarriesTheLink_data();
    void dragCarriesTheLink();
    void oneAccessibleObjectAnEntry_data();
    void oneAccessibleObjectAnEntry();
    void tabOrder();
    void labelKeys_data();
    void labelKeys();
    void labelDoubleClickOpensOnce();
    void labelFocusFrame();
    void accessibleNamesAndRoles_data();
    void accessibleNamesAndRoles();
    void labelIsALink();
    void everyFocusableControlHasAName();
    void contextMenu_data();
    void contextMenu();
    void contextMenuOnNoEntry();
    void copyWithKeyboard();
    void focusCueAroundTheCurrentRow_data();
    void focusCueAroundTheCurrentRow();
    void silverContrast();
    void iconsAtEveryScale_data();
    void iconsAtEveryScale();

private:
    // Creates the main window as the program does and shows it; false when it
    // never appears.
    bool showForm()
    {
        // Creation alone reads the catalogue and fills the list. Showing is a separate step,
        // because layout, focus and pictures need a window on the screen.
        form = createForm();
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // A click on the link label makes a request that arrives after any made
    // before it: finding it alone shows that nothing before it opened anything.
    void expectOnlyTheLabelsRequest(const OpenerStandIn &opener)
    {
        // The point lies on the label's text. A failed check here returns from this helper alone
        // and not from the test, so the callers make it their last step.
        QTest::mouseClick(form->Label1, Qt::LeftButton, {}, QPoint(20, 6));
        QTRY_COMPARE(opener.calls().size(), 1);
        QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
    }

    // The window reads the named test catalogue, or none, in place of the
    // program's; false when it cannot be put in place.
    bool useCatalogue(const QString &name)
    {
        // The old replacement must be gone before the next is made: without this line, the new one
        // would be constructed while the old one is still registered.
        catalogueInUse.reset();
        catalogueInUse
            = std::make_unique<CatalogReplacement>(name.isEmpty() ? QString() : testCatalog(name));
        return catalogueInUse->isRegistered();
    }

    // Declared ahead of the window and therefore destroyed after it, the same order that cleanup()
    // follows.
    std::unique_ptr<CatalogReplacement> catalogueInUse;
    std::unique_ptr<TForm1> form;
};

// Every window reads tests/catalogs/projects.txt unless a test says
// otherwise: the entries the program ships are free to change.
void TestMainWindow::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Must come before a window is created, since the entries are read then. A failure at this
    // point keeps the test function from running at all.
    QVERIFY(useCatalogue(QStringLiteral("projects")));
}

void TestMainWindow::cleanup()
{
    // The window goes first, so that the catalogue it was filled from is still in place while it
    // is taken down.
    form.reset();
    catalogueInUse.reset();
}

void TestMainWindow::windowAfterCreation()
{
    // In place before the window, so that a dialog raised during creation is recorded as well.
    MessageLog messages;
    QVERIFY(showForm());

    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(form->size(), QSize(1103, 648));
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->font().pointSize(), 8);
    const QPoint screenCentre = form->screen()->geometry().center();
    // Placed before the frame around it is known: centred up to the frame's width.
    QVERIFY2((form->frameGeometry().center() - screenCentre).manhattanLength() <= 8,
        "the window is centred on the screen");

    // The three parts fill the window from top to bottom without a gap: 41 + 588 + 19 = 648.
    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, 1103, 41));
    QCOMPARE(form->ListView1->geometry(), QRect(0, 41, 1103, 588));
    QCOMPARE(form->StatusBar1->geometry(), QRect(0, 629, 1103, 19));

    QCOMPARE(form->Label2->parentWidget(), form->Panel1);
    QCOMPARE(form->Label2->geometry(), QRect(16, 11, 52, 13));
    QCOMPARE(form->Label2->text(), QStringLiteral("View style:"));
    QCOMPARE(form->Label1->parentWidget(), form->Panel1);
    // The link is as large as its text in the font it is drawn with.
    QCOMPARE(form->Label1->geometry(),
        QRect(QPoint(328, 16),
            QFontMetrics(form->Label1->font()).size(Qt::TextSingleLine, discussionCaption)));
    QCOMPARE(form->Label1->text(), discussionCaption);
    QCOMPARE(form->Label1->FontStyle(), TFontStyles());

    QCOMPARE(form->ComboBox1->parentWidget(), form->Panel1);
    QCOMPARE(form->ComboBox1->geometry(), QRect(74, 8, 145, 22));
    QVERIFY(!form->ComboBox1->isEditable());
    QStringList items;
    for (int i = 0; i < form->ComboBox1->count(); ++i)
        items.append(form->ComboBox1->itemText(i));
    QCOMPARE(items, QStringList({"Icon", "SmallIcon", "List", "Report"}));
    // Item 3 is Report and agrees with the view style checked further down, so chooser and list
    // start in step.
    QCOMPARE(form->ComboBox1->ItemIndex(), 3);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Report"));

    QCOMPARE(form->StatusBar1->PanelWidth(), 50);
    QVERIFY(!form->StatusBar1->PanelText().isEmpty());

    QCOMPARE(form->ImageList1->size(), QSize(16, 16));
    QCOMPARE(form->ImageList1->Count(), 1);
    QCOMPARE(form->ImageList2->size(), QSize(32, 32));
    QCOMPARE(form->ImageList2->Count(), 1);

    TListView *list = form->ListView1;
    QCOMPARE(list->SmallImages(), form->ImageList1);
    QCOMPARE(list->LargeImages(), form->ImageList2);
    QCOMPARE(list->ViewStyle(), vsReport);
    QVERIFY(list->ReadOnly());
    QVERIFY(list->RowSelect());
    // Null when nothing is selected. The selection model is asked as well, so that a selection
    // Selected() would not report is noticed too.
    QCOMPARE(list->Selected(), nullptr);
    QVERIFY(!list->selectionModel()->hasSelection());

    QCOMPARE(list->Columns().size(), 2);
    QCOMPARE(list->Columns()[0].Caption, QStringLiteral("Description"));
    QCOMPARE(list->Columns()[1].Caption, QStringLiteral("Github link"));
    auto *report = qobject_cast<QTableView *>(list->view());
    QVERIFY(report);
    QCOMPARE(report->model()->headerData(0, Qt::Horizontal), QVariant("Description"));
    QCOMPARE(report->model()->headerData(1, Qt::Horizontal), QVariant("Github link"));
    // The first column has a fixed width. The second is compared with what is left of the
    // viewport, so the check holds with or without a vertical scroll bar.
    QCOMPARE(report->horizontalHeader()->sectionSize(0), 150);
    // The link column takes the rest of the width.
    QCOMPARE(report->horizontalHeader()->sectionSize(1), report->viewport()->width() - 150);
    QCOMPARE(report->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(report->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(report->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(report->isVisible());

    QCOMPARE(list->Hint(), QStringLiteral("Double an icon to open link"));
    QVERIFY(list->ShowHint());

    // The program's reference to its window goes with the window.
    QCOMPARE(Form1, form.get());
    // Deletes the window here and not in cleanup(), to see the effect on Form1. cleanup() then
    // finds nothing left to delete.
    form.reset();
    // Compared as an address: a pointer left dangling cannot be printed.
    QVERIFY2(Form1 == nullptr, "Form1 still points at the window it was");
}

void TestMainWindow::listShowsEveryEntry()
{
    // Not shown on purpose: the list must be complete as soon as the window is created.
    form = createForm();
    TListView *list = form->ListView1;

    const Rows expected = projectsCatalogRows;
    QCOMPARE(listedRows(list), expected);

    const QAbstractItemModel *model = list->view()->model();
    const auto *pictures = qobject_cast<ImageListDelegate *>(list->view()->itemDelegate());
    QVERIFY(pictures);
    // The picture as the application gives it at the list's small size. Images are compared and
    // not icons, because two icons with the same content can still be different objects.
    const QImage programIcon = Application->Icon().pixmap(16, 16).toImage();
    QCOMPARE(model->rowCount(), 28);
    for (int row = 0; row < model->rowCount(); ++row) {
        // Every entry uses picture 0, the single one in the list.
        QCOMPARE(list->Items->Item(row)->ImageIndex(), 0);
        QCOMPARE(model->index(row, 0).data().toString(), expected[row][0]);
        QCOMPARE(model->index(row, 1).data().toString(), expected[row][1]);
        // The report draws each entry with the program's own picture.
        const QIcon icon = pictures->icon(model->index(row, 0));
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(16, 16).isNull());
        QCOMPARE(icon.pixmap(16, 16).toImage(), programIcon);
    }
}

void TestMainWindow::hintOverTheList()
{
    QVERIFY(showForm());
    QWidget *viewport = form->ListView1->view()->viewport();
    // The column captions are a widget of their own with their own viewport, so a hover there does
    // not reach the list's viewport.
    QWidget *header = qobject_cast<QTableView *>(form->ListView1->view())->horizontalHeader();

    // Over an entry, over the empty space below the entries and over the
    // column captions alike.
    const QList<QPair<QWidget *, QPoint>> places
        = {{viewport, QPoint(40, 10)}, {viewport, QPoint(500, viewport->height() - 5)},
            {static_cast<QHeaderView *>(header)->viewport(), QPoint(40, 8)},
            {static_cast<QHeaderView *>(header)->viewport(), QPoint(600, 8)}};
    for (const auto &[over, at] : places) {
        QToolTip::hideText();
        // The tooltip request is sent directly, which spares the test the wait that a real hover
        // goes through. It carries the position for the widget and for the screen, as the hint is
        // placed in screen coordinates.
        QHelpEvent hover(QEvent::ToolTip, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &hover);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Double an icon to open link"));
    }
    QToolTip::hideText();
}

void TestMainWindow::catalogues_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("no lines") << "empty" << Rows {};
    // Three lines with one description, two of them equal in full. The rows must come out as they
    // went in: not merged, not sorted.
    QTest::newRow("duplicate descriptions")
        << "duplicates"
        << Rows {{"Qt", "https://code.qt.io/qt/qtbase.git"}, {"Qt", "https://github.com/qt/qtbase"},
               {"Qt", "https://code.qt.io/qt/qtbase.git"}};
    // Without an equals sign the whole line is the link and the description stays empty.
    QTest::newRow("line without equals sign")
        << "no-equals"
        << Rows {{"", "https://github.com/torvalds/linux"}, {"Git", "https://github.com/git/git"}};

    Rows hundreds;
    // Counts from 1 to 500, the numbering that the synthetic catalogue's helpers are called with.
    for (int i = 1; i <= 500; ++i)
        hundreds.append({syntheticDescription(i), syntheticLink(i)});
    QTest::newRow("hundreds of lines") << "hundreds" << hundreds;
}

void TestMainWindow::catalogues()
{
    QFETCH(QString, catalogue);
    QFETCH(Rows, rows);

    // Takes the place of the catalogue that init() put there. It has to happen before showForm(),
    // which is when the window reads it.
    QVERIFY(useCatalogue(catalogue));
    MessageLog messages;
    QVERIFY(showForm());

    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(listedRows(form->ListView1), rows);
    const QAbstractItemModel *model = form->ListView1->view()->model();
    QCOMPARE(model->rowCount(), rows.size());
    // An empty catalogue has no last row to look at, hence the guard. Otherwise the far end of the
    // list is checked through the view's model too.
    if (!rows.isEmpty())
        QCOMPARE(model->index(rows.size() - 1, 1).data().toString(), rows.last()[1]);
    QCOMPARE(form->ComboBox1->ItemIndex(), 3);
}

void TestMainWindow::missingCatalogue()
{
    // An empty name takes the catalogue away without putting another in its place.
    QVERIFY(useCatalogue({}));
    MessageLog messages;

    form = createForm();

    // One dialog, and it is recorded instead of being shown, so the test does not stop to wait for
    // an answer.
    QCOMPARE(messages.requests.size(), 1);
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, QStringLiteral("Resource QUORVANE not found."));
    // The executable is called TST_MainWindow: every letter after the first
    // goes to lower case.
    QCOMPARE(shown.caption, QStringLiteral("Tst_mainwindow"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The window is created all the same, as its definition has it.
    QVERIFY(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->ListView1->Items->Count(), 0);
    QCOMPARE(form->ListView1->ViewStyle(), vsReport);
    // After a complete start the hint is on and the chooser reads Report, as windowAfterCreation()
    // checks. When the catalogue is missing neither is set, so the values from the window's
    // definition remain: no hint, and a chooser at item 0.
    QVERIFY(!form->ListView1->ShowHint());
    QVERIFY(form->ListView1->Hint().isEmpty());
    QCOMPARE(form->ComboBox1->ItemIndex(), 0);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Icon"));
    // Still one: showing the window does not report the problem a second time.
    QCOMPARE(messages.requests.size(), 1);
}

void TestMainWindow::silverStyle_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("as named") << "Silver";
    QTest::newRow("lower case") << "silver";
    QTest::newRow("upper case") << "SILVER";
}

void TestMainWindow::silverStyle()
{
    QFETCH(QString, name);
    MessageLog messages;

    QVERIFY(TStyleManager::TrySetStyle(name));

    QVERIFY(messages.requests.isEmpty());
    // The style's own spelling comes back, whichever case was asked for.
    QCOMPARE(TStyleManager::ActiveStyleName(), QStringLiteral("Silver"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xe4, 0xe6, 0xe9));
    QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(0xfb, 0xfb, 0xfc));
}

void TestMainWindow::missingStyle()
{
    // Takes the compiled-in styles away from this process, so that the lookup fails although the
    // name is right.
    Q_CLEANUP_RESOURCE(styles);
    // Other tests in this process need the styles, so they are registered again when the function
    // ends, also when a check fails on the way.
    const auto restore = qScopeGuard([] { Q_INIT_RESOURCE(styles); });
    const QPalette before = QApplication::palette();
    MessageLog messages;

    // With false as the second argument the call reports failure by its result alone. The same
    // call without it, below, also raises the dialog.
    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Silver"), false));
    QVERIFY(messages.requests.isEmpty());
    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Silver")));

    QCOMPARE(messages.requests.size(), 1);
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, QStringLiteral("Style 'Silver' not found"));
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    // A failed attempt leaves the palette as it was and does not apply half a style.
    QCOMPARE(QApplication::palette(), before);

    // The window works in full without the style.
    QVERIFY(showForm());
    QCOMPARE(form->ListView1->Items->Count(), 28);
    QCOMPARE(messages.requests.size(), 1);
}

void TestMainWindow::doubleClickOpensSelectedLink_data()
{
    addViewStyleColumn();
}

void TestMainWindow::doubleClickOpensSelectedLink()
{
    QFETCH(TViewStyle, style);
    // Made ahead of the window, so it is already in place for whatever the window opens.
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);

    // The link with a query keeps its own equals sign.
    doubleClickEntry(form->ListView1, 3);

    // The request does not have to be there when the click returns, so the test polls for one call
    // first and then compares the complete list, which would also show a second one.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(),
        OpenerStandIn::Calls {{"https://git.postgresql.org/gitweb/?p=postgresql.git"}});
    QCOMPARE(form->ListView1->Selected()->Index(), 3);
}

void TestMainWindow::doubleClickOnNoEntryOpensNothing_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<bool>("selectedBefore");

    for (const ViewStyleRow &row : viewStyles) {
        QTest::addRow("%s, nothing selected", row.item) << row.style << false;
        // With an entry already selected, a handler that looked at the selection alone would open
        // its link on a double-click over empty space.
        QTest::addRow("%s, an entry selected", row.item) << row.style << true;
    }
}

void TestMainWindow::doubleClickOnNoEntryOpensNothing()
{
    QFETCH(TViewStyle, style);
    QFETCH(bool, selectedBefore);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    if (selectedBefore) {
        const QModelIndex entry = entryIndex(form->ListView1, 2);
        // Makes row 2 the selected entry, which the press on empty space must undo.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        QCOMPARE(form->ListView1->Selected()->Index(), 2);
    }

    // The bottom right corner is clear of entries in every style. As in the
    // desktop's own lists, pressing there leaves no entry selected.
    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    QVERIFY(!view->indexAt(empty).isValid());
    // The first press and release go ahead of the double-click, as a mouse sends them, so the view
    // has dealt with a press on empty space by the time the double-click arrives.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, empty);
    QCOMPARE(form->ListView1->Selected(), nullptr);

    expectOnlyTheLabelsRequest(opener);
}

void TestMainWindow::doubleClickWithOtherButtonsOpensNothing_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestMainWindow::doubleClickWithOtherButtonsOpensNothing()
{
    QFETCH(int, button);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QPoint entry = view->visualRect(entryIndex(form->ListView1, 1)).center();

    // The point is on entry 1, so the button is the one difference from a double-click that opens
    // a link.
    QTest::mouseDClick(view->viewport(), Qt::MouseButton(button), {}, entry);

    expectOnlyTheLabelsRequest(opener);
}

void TestMainWindow::returnOpensSelectedLink_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestMainWindow::returnOpensSelectedLink()
{
    QFETCH(int, key);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // Makes the entry current and selects its whole row in one call. The row has to be selected as
    // well, because Return opens the selected entry.
    view->selectionModel()->setCurrentIndex(entryIndex(form->ListView1, 1),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    QTest::keyClick(view, Qt::Key(key));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
    QCOMPARE(form->ListView1->Selected()->Index(), 1);
    // The key is spent on the link and changes nothing about how the list is shown.
    QCOMPARE(form->ListView1->ViewStyle(), vsReport);
}

void TestMainWindow::returnWithoutSelectionOpensNothing()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();

    // The list has the focus but no entry is selected, so Return has no link to act on.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(form->ListView1->Selected(), nullptr);

    expectOnlyTheLabelsRequest(opener);
}

void TestMainWindow::labelHoverAndLeave()
{
    QVERIFY(showForm());
    TLabel *label = form->Label1;
    // Font and colour are noted before the first hover, to be compared after each leave.
    const QFont plain = label->font();
    const QColor colour = label->palette().color(label->foregroundRole());

    // The second pass shows that a leave puts back everything the next hover starts from.
    for (int pass = 0; pass < 2; ++pass) {
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 6), label->mapToGlobal(QPointF(30, 6)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sent straight to the label, so the result does not depend on where the real pointer
        // happens to be.
        QApplication::sendEvent(label, &move);
        QCOMPARE(label->FontStyle(), TFontStyles(fsUnderline));
        QCOMPARE(label->Cursor(), crHandPoint);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->palette().color(label->foregroundRole()), colour);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QCOMPARE(label->FontStyle(), TFontStyles());
        QCOMPARE(label->Cursor(), crDefault);
        // The label has no cursor of its own any more and follows its parent's, which is not the
        // same as having the arrow set on it.
        QVERIFY(!label->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(label->font(), plain);
        QCOMPARE(label->palette().color(label->foregroundRole()), colour);
    }
}

void TestMainWindow::labelClickOpensDiscussion_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("as shipped") << discussionCaption << discussionTarget;
    QTest::newRow("twice") << "Link: https://example.org/Link: more"
                           << QByteArray("https://example.org/more");
    // What is left is still a web address, which every platform's shell opens.
    QTest::newRow("case matters") << "Link: https://example.org/link: x"
                                  << QByteArray("https://example.org/link: x");
}

void TestMainWindow::labelClickOpensDiscussion()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, target);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    // The target is worked out from the caption as it stands at the click, so changing the text is
    // enough to change what is opened.
    form->Label1->setText(caption);

    QTest::mouseClick(form->Label1, Qt::LeftButton, {}, QPoint(20, 6));

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{target}});
    // The prefix is taken out of a copy; the caption on show stays whole.
    QCOMPARE(form->Label1->text(), caption);
}

void TestMainWindow::chooseViewStyle_data()
{
    addViewStyleColumn();
}

void TestMainWindow::chooseViewStyle()
{
    QFETCH(TViewStyle, style);
    // The chooser's items are in the order of the styles.
    const int item = style;
    QVERIFY(showForm());
    TListView *list = form->ListView1;
    // Noted once, to show after each switch that the entries and their order are the same.
    const Rows rows = listedRows(list);
    list->selectionModel()->select(
        entryIndex(list, 5), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // Used after each pick. A failed check inside leaves this function alone, so later steps still
    // run, but the test is marked as failed.
    const auto checkPresentation = [&] {
        QCOMPARE(list->ViewStyle(), TViewStyle(item));
        QCOMPARE(form->ComboBox1->ItemIndex(), item);
        QCOMPARE(listedRows(list), rows);
        QVERIFY(list->Selected());
        QCOMPARE(list->Selected()->Index(), 5);
        QCOMPARE(list->geometry(), listArea);
        QAbstractItemView *view = list->view();
        QVERIFY(view->isVisible());
        QCOMPARE(view->model()->rowCount(), rows.size());
        const QRect first = view->visualRect(entryIndex(list, 0));
        const QRect second = view->visualRect(entryIndex(list, 1));
        // The report is a table and the other three styles are list views, so it gets its own
        // checks and returns before the rest.
        if (item == vsReport) {
            auto *report = qobject_cast<QTableView *>(view);
            QVERIFY(report);
            QVERIFY(!report->horizontalHeader()->isHidden());
            QCOMPARE(report->horizontalHeader()->sectionSize(0), 150);
            QCOMPARE(report->horizontalHeader()->sectionSize(1), report->viewport()->width() - 150);
            QCOMPARE(report->iconSize(), QSize(16, 16));
            // Row 1 begins on the pixel after row 0 ends: the rows touch, with no gap between
            // them.
            QCOMPARE(second.top(), first.bottom() + 1);
            return;
        }
        auto *icons = qobject_cast<QListView *>(view);
        QVERIFY(icons);
        // SmallIcon and List share one mode and one icon size. What tells them apart is the
        // direction in which the entries flow, checked next.
        QCOMPARE(icons->viewMode(), item == vsIcon ? QListView::IconMode : QListView::ListMode);
        QCOMPARE(icons->iconSize(), item == vsIcon ? QSize(32, 32) : QSize(16, 16));
        QVERIFY(icons->isWrapping());
        if (item == vsList) {
            // Columns, filled top to bottom.
            QCOMPARE(second.left(), first.left());
            QVERIFY(second.top() > first.top());
        } else {
            // Rows, filled left to right and wrapped at the list's width.
            QCOMPARE(second.top(), first.top());
            QVERIFY(second.left() > first.left());
            const QRect last = view->visualRect(entryIndex(list, rows.size() - 1));
            // The last entry stands on a lower line than the first, so the entries did wrap, and
            // the check after it shows that the line does not run out of the viewport.
            QVERIFY(last.top() > first.top());
            QVERIFY(last.right() <= view->viewport()->width());
        }
    };

    pickWithMouse(form->ComboBox1, item);
    checkPresentation();

    // Picking the style in force again changes nothing to be seen.
    QImage before = list->grab().toImage();
    // Item and style are in force already, so the picture taken before must match the one taken
    // after, pixel for pixel.
    pickWithMouse(form->ComboBox1, item);
    checkPresentation();
    QCOMPARE(list->grab().toImage(), before);

    // Away and back with the keyboard.
    pickWithKeyboard(form->ComboBox1, item == 0 ? 3 : 0);
    // Away means Report for Icon, and Icon for the other three. Coming back with the keys passes
    // through each style in between.
    QCOMPARE(list->ViewStyle(), item == 0 ? vsReport : vsIcon);
    pickWithKeyboard(form->ComboBox1, item);
    checkPresentation();
}

void TestMainWindow::manySwitchesKeepTheLayout()
{
    QVERIFY(showForm());
    TListView *list = form->ListView1;
    const Rows rows = listedRows(list);

    for (int round = 0; round < 3; ++round) {
        // A mix of near and far jumps. As the keyboard moves one item at a time, going from 0 to 2
        // also applies style 1, so there are more switches than numbers in this list.
        for (const int item : {0, 2, 1, 3, 1, 0, 3, 2}) {
            pickWithKeyboard(form->ComboBox1, item);
            QCOMPARE(list->ViewStyle(), TViewStyle(item));
            QCOMPARE(list->geometry(), listArea);
        }
    }
    // Resizing the window still moves the list's bounds with it.
    form->resize(900, 500);
    // The width follows the window. The height is 500 less the bar's 41 and the status bar's 19,
    // which makes 440.
    QTRY_COMPARE(list->geometry(), QRect(0, 41, 900, 440));
    QCOMPARE(listedRows(list), rows);
}

void TestMainWindow::captionsAreNotCutShort_data()
{
    // The report is left out because its column width is fixed, whatever the captions need.
    addViewStyleColumn([](TViewStyle style) { return style != vsReport; });
}

void TestMainWindow::captionsAreNotCutShort()
{
    QFETCH(TViewStyle, style);
    const int item = style;
    // The last caption is the shortest: items are not all cut to its width.
    QVERIFY(useCatalogue(QStringLiteral("captions")));
    QVERIFY(showForm());
    pickWithMouse(form->ComboBox1, item);
    QAbstractItemView *view = form->ListView1->view();

    // A word is never cut under its icon; beside it the whole caption fits.
    const QFontMetrics metrics = view->fontMetrics();
    // Under an icon a caption may wrap between words, so its longest word, "TensorFlow", sets the
    // least width. Beside the icon it stays on one line, so the icon's width and the complete
    // "Linux kernel" have to fit.
    const int needed = item == vsIcon
        ? metrics.horizontalAdvance(QStringLiteral("TensorFlow"))
        : view->iconSize().width() + metrics.horizontalAdvance(QStringLiteral("Linux kernel"));
    for (int row = 0; row < 3; ++row)
        QVERIFY(view->visualRect(entryIndex(form->ListView1, row)).width() > needed);
}

void TestMainWindow::firstKeyPicksAnEnd_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");

    for (const ViewStyleRow &style : viewStyles) {
        // Nothing is selected at first, so Down and Home begin at row 0, while Up and End begin at
        // the last of the 28 entries, row 27.
        QTest::addRow("%s, Down", style.item) << style.style << int(Qt::Key_Down) << 0;
        QTest::addRow("%s, Home", style.item) << style.style << int(Qt::Key_Home) << 0;
        QTest::addRow("%s, Up", style.item) << style.style << int(Qt::Key_Up) << 27;
        QTest::addRow("%s, End", style.item) << style.style << int(Qt::Key_End) << 27;
    }
}

void TestMainWindow::firstKeyPicksAnEnd()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, key);
    QFETCH(int, row);
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // The rows of the table assume an empty selection, so that is made sure of before the key is
    // sent.
    QCOMPARE(form->ListView1->Selected(), nullptr);

    QTest::keyClick(view, Qt::Key(key));

    QVERIFY(form->ListView1->Selected());
    QCOMPARE(form->ListView1->Selected()->Index(), row);
    QCOMPARE(view->currentIndex().row(), row);
    // From there on the keys move as the style lays the entries out.
    QTest::keyClick(view, row == 0 ? Qt::Key_Down : Qt::Key_Up);
    // Away from the end just reached, the key must move, but how many rows it moves depends on how
    // the style lays out the entries, so no exact row is expected.
    QVERIFY(form->ListView1->Selected()->Index() != row);
    QCOMPARE(form->ListView1->Selected()->Index(), view->currentIndex().row());
}

void TestMainWindow::homeAndEndReachTheEnds_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("link");

    // These two strings must live as long as the table of keys below, which refers to them and
    // does not copy them.
    const QString first = QStringLiteral("https://github.com/torvalds/linux");
    const QString last = QStringLiteral("https://github.com/LibreOffice/core");
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const QString &link;
    } keys[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, first},
        {"End", Qt::Key_End, Qt::NoModifier, last},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, first},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, last},
    };
    for (const ViewStyleRow &style : viewStyles) {
        // -1 stands for nothing selected. Rows 0 and 27 are the ends themselves, where one of the
        // keys has nowhere to go, and 13 lies in the middle.
        for (const int selected : {-1, 0, 13, 27}) {
            for (const auto &key : keys) {
                // The text made for an entry number is temporary, but it lives until this
                // statement ends, long enough for addRow() to take it into the row's name.
                QTest::addRow("%s, %s, %s", style.item,
                    selected < 0 ? "nothing selected"
                                 : qPrintable(QStringLiteral("entry %1 selected").arg(selected)),
                    key.name)
                    << style.style << selected << int(key.key) << int(key.modifiers) << key.link;
            }
        }
    }
}

void TestMainWindow::homeAndEndReachTheEnds()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, link);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    if (selected >= 0) {
        // Picked with the mouse: in the report, on the link's cell.
        const QModelIndex cell = view->model()->index(selected, style == vsReport ? 1 : 0);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(form->ListView1->Selected()->Index(), selected);
    }

    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Return opens the selected entry, so the address that arrives shows which row the key
    // reached.
    QTest::keyClick(view, Qt::Key_Return);

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{link.toUtf8()}});
    // The entry reached is in sight.
    const QRect shown = view->visualRect(view->currentIndex());
    // The whole entry must lie within the viewport, not just a part of it.
    QVERIFY(view->viewport()->rect().contains(shown));
}

void TestMainWindow::leftAndRightKeepTheRow()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // Emptied first, so that the address found later can only come from the copy made in this
    // test.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_Down);
    // The first Down picks row 0, because nothing was selected, and the second moves to row 1.
    QTest::keyClick(view, Qt::Key_Down);
    const QModelIndex entry = view->currentIndex();
    QCOMPARE(entry, view->model()->index(1, 0));

    // The report has two cells in a row, yet Left and Right must not move the current index off
    // column 0. Pressing Right twice also shows that a repeat does not move it.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(view, key);
        QCOMPARE(view->currentIndex(), entry);
        QCOMPARE(form->ListView1->Selected()->Index(), 1);
    }
    // What the keys and the menu act on is that entry.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("https://github.com/python/cpython"));
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(form->PopupMenu1->menu());
    // Opened from the keyboard, the menu goes to the middle of the current entry, wherever the
    // mouse pointer is.
    QCOMPARE(form->PopupMenu1->menu()->pos(),
        view->viewport()->mapToGlobal(view->visualRect(entry).center()));
    // An open menu would take the next key for itself, so it is closed before Enter is sent to the
    // list.
    form->PopupMenu1->menu()->close();
    QTest::keyClick(view, Qt::Key_Enter);
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
}

void TestMainWindow::shiftF10OpensTheMenu_data()
{
    addViewStyleColumn();
}

void TestMainWindow::shiftF10OpensTheMenu()
{
    QFETCH(TViewStyle, style);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->activateWindow();
    // Keyboard focus works as it does for a user only in the active window, so the test waits for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ListView1->setViewStyle(style);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();

    // With nothing selected there is nothing for a menu to be about.
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(form->PopupMenu1->menu(), nullptr);

    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    // Four Downs do not reach the same row in every style, so the row is read back instead of
    // being assumed.
    const int row = form->ListView1->Selected()->Index();
    const QModelIndex entry = view->model()->index(row, 0);
    const QPoint atEntry = view->viewport()->mapToGlobal(view->visualRect(entry).center());

    // The menu key, as the platform reports it: a request from the keyboard.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QApplication::sendEvent(view->viewport(), &request);
    QTRY_VERIFY(form->PopupMenu1->menu());
    QMenu *byMenuKey = form->PopupMenu1->menu();
    // Position and items are noted while the menu is open, because it is closed before Shift+F10
    // is tried.
    const QPoint menuKeyAt = byMenuKey->pos();
    QStringList menuKeyItems;
    for (const QAction *action : byMenuKey->actions())
        menuKeyItems.append(action->text());
    byMenuKey->close();
    // menu() is null again once the menu has closed. The test waits for it, so that the next check
    // cannot find the old menu and take it for the new one.
    QTRY_COMPARE(form->PopupMenu1->menu(), nullptr);

    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(form->PopupMenu1->menu());
    QMenu *byShiftF10 = form->PopupMenu1->menu();
    // Both ways bring up the same menu object, which is reused and not built anew.
    QCOMPARE(byShiftF10, byMenuKey);
    QCOMPARE(byShiftF10->pos(), menuKeyAt);
    QCOMPARE(byShiftF10->pos(), atEntry);
    QStringList items;
    for (const QAction *action : byShiftF10->actions())
        items.append(action->text());
    QCOMPARE(items, menuKeyItems);
    QCOMPARE(items, QStringList({"Open link", "Copy link"}));

    // And it acts on that entry.
    QVERIFY(pickMenuItem(byShiftF10, QStringLiteral("Open link")));
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(),
        OpenerStandIn::Calls {{form->ListView1->Items->Item(row)->SubItems[0].toUtf8()}});
}

void TestMainWindow::switchKeepsTheCurrentEntryInView_data()
{
    QTest::addColumn<TViewStyle>("from");
    QTest::addColumn<TViewStyle>("to");

    for (const ViewStyleRow &from : viewStyles) {
        for (const ViewStyleRow &to : viewStyles) {
            // Pairs of a style with itself are left out, as there is no switch to look at.
            if (from.style != to.style)
                QTest::addRow("%s to %s", from.item, to.item) << from.style << to.style;
        }
    }
}

void TestMainWindow::switchKeepsTheCurrentEntryInView()
{
    QFETCH(TViewStyle, from);
    QFETCH(TViewStyle, to);
    QVERIFY(showForm());
    // As small as the window goes, so that most entries are out of sight.
    form->resize(form->minimumSize());
    pickWithKeyboard(form->ComboBox1, from);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // The last entry is the furthest from where a view starts, so a view that did not scroll after
    // the switch would not show it.
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(form->ListView1->Selected()->Index(), 27);

    pickWithKeyboard(form->ComboBox1, to);

    // Fetched again, since after a switch the list can be showing a different view object.
    view = form->ListView1->view();
    const QModelIndex last = view->model()->index(27, 0);
    // The current entry is the same in the new view before the question is asked whether it can be
    // seen.
    QCOMPARE(view->currentIndex(), last);
    QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(last)));
    // Still there once the list has settled into its new layout: the layout
    // the view puts off for a moment is made now, as its timer would make it.
    view->doItemsLayout();
    QCoreApplication::processEvents();
    QVERIFY2(view->viewport()->rect().contains(view->visualRect(last)),
        qPrintable(QStringLiteral("entry at %1,%2 %3x%4, view %5x%6")
                       .arg(view->visualRect(last).x())
                       .arg(view->visualRect(last).y())
                       .arg(view->visualRect(last).width())
                       .arg(view->visualRect(last).height())
                       .arg(view->viewport()->width())
                       .arg(view->viewport()->height())));
}

void TestMainWindow::focusIndicators_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("style");

    for (const char *style : {"Silver", "Fusion", "Windows"}) {
        // Three styles and four controls make twelve rows: two that draw the indicator inside
        // their bounds and two that have it outside.
        for (const char *control : {"report", "icons", "chooser", "link"})
            QTest::addRow("%s, %s", control, style) << control << style;
    }
}

void TestMainWindow::focusIndicators()
{
    QFETCH(QString, control);
    QFETCH(QString, style);
    // Style and palette belong to the whole application, so they are noted here and put back on
    // every way out of the test.
    const QString styleBefore = QApplication::style()->name();
    const QPalette paletteBefore = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(styleBefore);
        QApplication::setPalette(paletteBefore);
    });
    if (style == QLatin1String("Silver")) {
        QVERIFY(TStyleManager::TrySetStyle(style));
    } else {
        QApplication::setStyle(style);
        QCOMPARE(QApplication::style()->name(), style.toLower());
        // A palette set earlier can outlive a change of style, so the style's own palette is set
        // explicitly. Otherwise its indicators would be measured in another style's colours.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    QVERIFY(showForm());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // What is measured: a picture of the control's surroundings, the control's
    // bounds in it, and whether the indicator lies outside those bounds or
    // inside them.
    QWidget *focused = nullptr;
    // The widget that gets grabbed. Its coordinates are the ones in which bounds is given: the
    // viewport for an entry, the bar for the chooser and the link.
    QWidget *surface = nullptr;
    QRect bounds;
    bool inside = false;
    if (control == QLatin1String("report") || control == QLatin1String("icons")) {
        form->ListView1->setViewStyle(control == QLatin1String("report") ? vsReport : vsIcon);
        QAbstractItemView *view = form->ListView1->view();
        focused = view;
        surface = view->viewport();
        view->setFocus();
        // Moves the current entry away from the list's first row, so that in the report it has
        // neighbours above and below; the first press picks row 0 and the other four lead to row
        // 4.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        const QModelIndex current = view->currentIndex();
        bounds = view->visualRect(current);
        // In the report the indicator runs round the whole row, so the bounds have to take in the
        // link's cell too.
        if (control == QLatin1String("report"))
            bounds |= view->visualRect(current.siblingAtColumn(1));
        inside = true;
    } else {
        // The cast gives both branches of the choice one common pointer type.
        focused = control == QLatin1String("chooser") ? static_cast<QWidget *>(form->ComboBox1)
                                                      : form->Label1;
        // The indicator lies outside the control, so a picture of the control alone would miss it.
        // Its parent is grabbed instead.
        surface = form->Panel1;
        bounds = focused->geometry();
    }
    // Measuring starts in the middle of each side, clear of the corners, where two sides of the
    // indicator meet.
    const QPoint middle = bounds.center();
    const struct
    {
        const char *side;
        QPoint from;
        QPoint outwards;
    } sides[] = {
        {"left", QPoint(bounds.left(), middle.y()), QPoint(-1, 0)},
        {"right", QPoint(bounds.right(), middle.y()), QPoint(1, 0)},
        {"top", QPoint(middle.x(), bounds.top()), QPoint(0, -1)},
        {"bottom", QPoint(middle.x(), bounds.bottom()), QPoint(0, 1)},
    };

    focused->setFocus();
    // The picture may be taken only once the focus has arrived, or there would be no indicator in
    // it.
    QTRY_VERIFY(focused->hasFocus());
    const QImage withFocus = surface->grab().toImage();
    // Elsewhere, the same pixels without the indicator.
    (focused == form->Label1 ? static_cast<QWidget *>(form->ComboBox1) : form->Label1)->setFocus();
    // The focus has to have left before the second picture is taken, as the two are compared at
    // the same pixel.
    QTRY_VERIFY(!focused->hasFocus());
    const QImage withoutFocus = surface->grab().toImage();

    for (const auto &side : sides) {
        // From the control's edge into the indicator: inwards from the edge
        // for one drawn inside, outwards from the pixel past it otherwise.
        const QPoint step = inside ? -side.outwards : side.outwards;
        // For a row, the left side starts at its first pixel and goes right. For the link, it
        // starts one pixel left of it and goes further left. QRect's right and bottom are the last
        // pixels inside, so adding one step outwards gives the first pixel past the edge.
        const QPoint from = inside ? side.from : side.from + side.outwards;
        const Band band = measureBand(withFocus, from, step);
        // The colour that the same spot has without the focus: an indicator must differ from this
        // as well as from what lies next to it.
        const QColor before = withoutFocus.pixelColor(from);
        const double againstNext = contrast(band.colour, band.beyond);
        const double againstUnfocused = contrast(band.colour, before);
        // The measured values go into the log whether the check passes or not, so a change of
        // colours can be judged by its numbers.
        qInfo("%s, %s, %s side: %d px of %s; next to it %s, %.2f:1; "
              "the same pixels without focus %s, %.2f:1",
            qPrintable(control), qPrintable(style), side.side, band.thickness,
            qPrintable(band.colour.name()), qPrintable(band.beyond.name()), againstNext,
            qPrintable(before.name()), againstUnfocused);
        // At least two pixels thick, and a contrast of 3:1 both with the next pixel and with the
        // unfocused picture. The message names the side that failed.
        QVERIFY2(band.thickness >= 2, side.side);
        QVERIFY2(againstNext >= 3, side.side);
        QVERIFY2(againstUnfocused >= 3, side.side);
    }
}

void TestMainWindow::hintInTheWindowsFont()
{
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QPoint over = view->visualRect(entryIndex(form->ListView1, 2)).center();
    QHelpEvent help(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());

    QWidget *tip = nullptr;
    // Qt keeps the tooltip's widget class to itself, so the window is found by its class name
    // among the top-level ones. A hidden one left from an earlier hint is passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            tip = window;
    }
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), QStringLiteral("Double an icon to open link"));
    // QFontInfo tells which font is really used and not which one was asked for. Pixel sizes can
    // be compared even if one font was set in points and the other in pixels.
    const QFontInfo shown(tip->font());
    const QFontInfo windows(form->font());
    QCOMPARE(shown.family(), windows.family());
    QCOMPARE(shown.pixelSize(), windows.pixelSize());
    QToolTip::hideText();
}

void TestMainWindow::linkFitsItsText_data()
{
    QTest::addColumn<int>("pointSize");

    // The window's 8 points at 96 pixels an inch, and as many pixels as the
    // font takes at 120, 144 and 192.
    QTest::newRow("8 points") << 8;
    // 8 points at 120 pixels an inch take as many pixels as 10 points at 96, since 8 * 120 / 96 =
    // 10. The same sum gives 12 for 144 and 16 for 192.
    QTest::newRow("10 points") << 10;
    QTest::newRow("12 points") << 12;
    QTest::newRow("16 points") << 16;
}

void TestMainWindow::linkFitsItsText()
{
    QFETCH(int, pointSize);
    QVERIFY(showForm());
    QFont larger = form->font();
    larger.setPointSize(pointSize);
    // The font is set on the window, not on the link: the link has to pick it up from there and
    // resize itself.
    form->setFont(larger);
    TLabel *link = form->Label1;
    const QFontMetrics metrics(link->font());
    QCOMPARE(link->font().pointSize(), pointSize);

    const QSize text = metrics.size(Qt::TextSingleLine, discussionCaption);
    // The top left corner stays at (328, 16), so the link grows to the right and downwards.
    QCOMPARE(link->geometry(), QRect(QPoint(328, 16), text));
    // Not a pixel wider than the text's advance, but for its rounding up.
    QVERIFY(link->width() - metrics.horizontalAdvance(discussionCaption) <= 1);
    // Underlined under the mouse, it stays that size.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), link->mapToGlobal(QPointF(10, 5)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &move);
    QCOMPARE(link->FontStyle(), TFontStyles(fsUnderline));
    // If hovering changed the size, the edge could slip from under the pointer and the underline
    // would flicker.
    QCOMPARE(link->size(), text);
}

void TestMainWindow::dragCarriesTheLink_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("html");

    // The empty name keeps the catalogue that init() put in place.
    QTest::newRow("first entry")
        << QString() << 0 << "https://github.com/torvalds/linux"
        << QList<QUrl> {QUrl("https://github.com/torvalds/linux")}
        << "<a href=\"https://github.com/torvalds/linux\">Linux kernel</a>";
    QTest::newRow("an address with a query")
        << QString() << 3 << "https://git.postgresql.org/gitweb/?p=postgresql.git"
        << QList<QUrl> {QUrl("https://git.postgresql.org/gitweb/?p=postgresql.git")}
        << "<a href=\"https://git.postgresql.org/gitweb/?p=postgresql.git\">PostgreSQL</a>";
    // A line without an equals sign has no description: the link is its own
    // title.
    QTest::newRow("no description")
        << "no-equals" << 0 << "https://github.com/torvalds/linux"
        << QList<QUrl> {QUrl("https://github.com/torvalds/linux")}
        << "<a href=\"https://github.com/torvalds/linux\">https://github.com/torvalds/linux</a>";
}

void TestMainWindow::dragCarriesTheLink()
{
    QFETCH(QString, catalogue);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, html);
    if (!catalogue.isEmpty())
        QVERIFY(useCatalogue(catalogue));
    QVERIFY(showForm());

    // The data is taken directly from the list, with no drag being run. The caller owns the
    // object, hence the smart pointer.
    const std::unique_ptr<QMimeData> data(form->ListView1->linkData(row));

    // The same link is offered in three forms, as plain text, as an address and as HTML with the
    // description for its title, so that a target can take whichever it understands.
    QCOMPARE(data->text(), text);
    QCOMPARE(data->urls(), urls);
    QCOMPARE(data->hasHtml(), !html.isEmpty());
    QCOMPARE(data->html(), html);
}

void TestMainWindow::oneAccessibleObjectAnEntry_data()
{
    addViewStyleColumn();
}

void TestMainWindow::oneAccessibleObjectAnEntry()
{
    QFETCH(TViewStyle, style);
    QVERIFY(showForm());
    pickWithKeyboard(form->ComboBox1, style);
    QAbstractItemView *view = form->ListView1->view();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QVERIFY(list);
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);

    // The report has a cell for the description and one for the link. The other styles have one
    // object an entry and give the link as its description.
    const int columns = style == vsReport ? 2 : 1;
    QCOMPARE(table->rowCount(), 28);
    QCOMPARE(table->columnCount(), columns);
    // The report's column captions come first, then the entries: nothing else.
    const int captions = style == vsReport ? 2 : 0;
    // 2 + 28 * 2 = 58 children in the report and 28 in the other styles.
    QCOMPARE(list->childCount(), captions + 28 * columns);
    const Rows rows = projectsCatalogRows;
    for (int row = 0; row < 28; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells are numbered row by row behind the captions. In the report, row 3 and column 1
            // give child 2 + 3 * 2 + 1 = 9.
            QAccessibleInterface *cell = list->child(captions + row * columns + column);
            QVERIFY(cell);
            // Reached through the table or through the children, the cell must be the same object,
            // and its index must lead back to it. Two objects for one cell would have an entry
            // read twice.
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
    // One past the last child: there is no object, and the answer is null.
    QCOMPARE(list->child(captions + 28 * columns), nullptr);

    // The list's name is read once: the frame around the views has none.
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Catalogue"));
    QAccessibleInterface *frame = list->parent();
    QCOMPARE(frame->object(), form->ListView1);
    QVERIFY(frame->text(QAccessible::Name).isEmpty());
    // Around the view that shows the entries alone: the other is no part of it.
    QCOMPARE(frame->childCount(), 1);
    QCOMPARE(frame->child(0), list);
    // The keyboard stops at the view inside, so the frame must not offer itself as a second place
    // for the focus.
    QVERIFY(!frame->state().focusable);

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
    // End goes to row 27, the last of the 28. The cell before it is checked as well, so that the
    // focus is reported for one entry and not for its neighbour too.
    QAccessibleInterface *last = table->cellAt(27, 0);
    QTRY_VERIFY(last->state().focused);
    QVERIFY(last->state().selected);
    QVERIFY(!table->cellAt(26, 0)->state().focused);
    // The entry's rectangle has to meet the list's on the screen, so a reader that follows the
    // focus is led to a place that can be seen.
    QVERIFY(list->rect().intersects(last->rect()));
}

void TestMainWindow::tabOrder()
{
    QVERIFY(showForm());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QAbstractItemView *list = form->ListView1->view();
    // The list has the keyboard focus as the window opens.
    QTRY_COMPARE(QApplication::focusWidget(), list);

    // The order starting from the list: Tab goes on to the chooser, then to the link, and comes
    // round to the list again.
    const QList<QWidget *> order = {form->ComboBox1, form->Label1, list};
    for (QWidget *next : order) {
        // The key goes to whichever widget has the focus just then, so each step depends on the
        // one before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Backwards from the list, the link comes first and then the chooser, and the round ends at
    // the list.
    for (QWidget *previous : QList<QWidget *> {form->Label1, form->ComboBox1, list}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), previous);
    }
    // Whichever style shows, the list's stop is the view that shows it.
    pickWithKeyboard(form->ComboBox1, vsIcon);
    // Picking with the keyboard left the focus in the chooser, so two Tabs lead past the link to
    // the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->ListView1->view());
    // The earlier pointer is the report's view. It is no longer the one on show, so the focus must
    // not have gone there.
    QVERIFY(form->ListView1->view() != list);
}

void TestMainWindow::labelKeys_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestMainWindow::labelKeys()
{
    QFETCH(int, key);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->Label1->setFocus();
    QVERIFY(form->Label1->hasFocus());

    QTest::keyClick(form->Label1, Qt::Key(key));
    // Other keys do nothing.
    QTest::keyClick(form->Label1, Qt::Key_A);

    // One request in total, although two keys were pressed: the letter added none.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

void TestMainWindow::labelDoubleClickOpensOnce()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());
    // Counted where the label raises its click, as the clicks happen.
    int clicks = 0;
    // Takes the place of the window's own handler, so that handler is called from here and the
    // request still goes out. The counter is a local variable held by reference, so no click may
    // follow once this test has returned.
    form->Label1->OnClick.bind([&](QObject *Sender) {
        ++clicks;
        form->Label1Click(Sender);
    });

    // A double-click as the mouse makes it: press, release, the second press
    // reported as a double-click, release.
    const QPoint at(20, 6);
    QTest::mousePress(form->Label1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Label1, Qt::LeftButton, {}, at);
    // This sends the double-click event itself; the presses and releases around it are sent
    // separately to complete the sequence.
    QTest::mouseDClick(form->Label1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Label1, Qt::LeftButton, {}, at);

    // The count is right as soon as the events return, while the opener has to be waited for. A
    // click raised for the second press would make it 2.
    QCOMPARE(clicks, 1);
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

void TestMainWindow::labelFocusFrame()
{
    QVERIFY(showForm());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Finds the frame that is visible and belongs to the link, or gives null. A frame may exist
    // but be hidden, or surround another widget, so its existence proves nothing.
    const auto frameShown = [this] {
        for (const QFocusFrame *frame : form->Panel1->findChildren<QFocusFrame *>()) {
            if (frame->isVisible() && frame->widget() == form->Label1)
                return frame;
        }
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type needs.
        return static_cast<const QFocusFrame *>(nullptr);
    };
    QCOMPARE(frameShown(), nullptr);

    form->Label1->setFocus();
    QTRY_VERIFY(frameShown());
    // Around the label, outside it, in the text's colour of the bar.
    const QRect label = form->Label1->geometry();
    // The label and the frame are placed in the bar's coordinates, so their rectangles can be
    // compared directly and used on the bar's picture.
    const QRect ring = frameShown()->geometry();
    QVERIFY(ring.contains(label.adjusted(-1, -1, 1, 1)));
    const QImage bar = form->Panel1->grab().toImage();
    const QColor cue = form->Panel1->palette().color(QPalette::WindowText);
    // One pixel outside the label in the middle of each side: the cue must touch the label on all
    // four and not cover its text.
    for (const QPoint at : {QPoint(label.left() - 1, label.center().y()),
             QPoint(label.right() + 1, label.center().y()),
             QPoint(label.center().x(), label.top() - 1),
             QPoint(label.center().x(), label.bottom() + 1)}) {
        QCOMPARE(bar.pixelColor(at), cue);
    }

    form->ComboBox1->setFocus();
    QTRY_COMPARE(frameShown(), nullptr);
}

void TestMainWindow::accessibleNamesAndRoles_data()
{
    QTest::addColumn<TViewStyle>("style");
    QTest::addColumn<int>("role");

    for (const ViewStyleRow &row : viewStyles) {
        // The report is announced as a table, since it has columns; the other styles are announced
        // as lists.
        QTest::newRow(row.item) << row.style
                                << int(row.style == vsReport ? QAccessible::Table
                                                             : QAccessible::List);
    }
}

void TestMainWindow::accessibleNamesAndRoles()
{
    QFETCH(TViewStyle, style);
    QFETCH(int, role);
    QVERIFY(showForm());
    pickWithKeyboard(form->ComboBox1, style);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form->ListView1->view());
    QVERIFY(list);
    QCOMPARE(int(list->role()), role);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Catalogue"));
    // Each entry's description and link can be read.
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 28);
    QAccessibleInterface *description = table->cellAt(3, 0);
    QVERIFY(description);
    QCOMPARE(description->text(QAccessible::Name), QStringLiteral("PostgreSQL"));
    // In the report the link has a cell of its own, so the description stays empty there and the
    // address is not read twice.
    QCOMPARE(description->text(QAccessible::Description),
        style == vsReport ? QString()
                          : QStringLiteral("https://git.postgresql.org/gitweb/?p=postgresql.git"));
    if (style == vsReport) {
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->cellAt(3, 1)->text(QAccessible::Name),
            QStringLiteral("https://git.postgresql.org/gitweb/?p=postgresql.git"));
    }

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quorvane"));

    QAccessibleInterface *chooser = QAccessible::queryAccessibleInterface(form->ComboBox1);
    QCOMPARE(chooser->role(), QAccessible::ComboBox);
    QCOMPARE(chooser->text(QAccessible::Name), QStringLiteral("View style"));
    // The style's value serves as an index into the table of styles, which therefore has to be in
    // the order of the style values.
    QCOMPARE(chooser->text(QAccessible::Value), QString::fromLatin1(viewStyles[style].item));
}

void TestMainWindow::labelIsALink()
{
    const OpenerStandIn opener;
    QVERIFY(showForm());

    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(form->Label1);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), discussionCaption);
    QVERIFY(link->state().focusable);
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().first(), QAccessibleActionInterface::pressAction());
    // The chooser's label stays text.
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Label2)->role(), QAccessible::StaticText);

    // Pressing through the accessibility interface must end in the same request as a click with
    // the mouse, with the same target.
    actions->doAction(QAccessibleActionInterface::pressAction());

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{discussionTarget}});
}

void TestMainWindow::everyFocusableControlHasAName()
{
    QVERIFY(showForm());
    for (const ViewStyleRow &style : viewStyles) {
        pickWithKeyboard(form->ComboBox1, style.style);
        for (QWidget *control : form->findChildren<QWidget *>()) {
            // Passed over are widgets that take no focus, that are hidden within the window, such
            // as the view not in use, or that hand their focus to another widget. A name is needed
            // where the focus can really stop.
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(form.get())
                || control->focusProxy()) {
                continue;
            }
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            // The message gives the object's name and class, because the loop visits many widgets
            // and a bare failure would not tell which one it was.
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                qPrintable(QStringLiteral("%1 (%2) has no name")
                               .arg(control->objectName(),
                                   QLatin1String(control->metaObject()->className()))));
        }
    }
}

void TestMainWindow::contextMenu_data()
{
    addViewStyleColumn();
}

void TestMainWindow::contextMenu()
{
    QFETCH(TViewStyle, style);
    const OpenerStandIn opener;
    QVERIFY(showForm());
    form->ListView1->setViewStyle(style);
    // Emptied, so that text left by an earlier test cannot pass for the copied link.
    QGuiApplication::clipboard()->clear();

    // Right-click on an entry: it is selected and the menu shows.
    QMenu *menu = rightClickEntry(form.get(), 3);
    QVERIFY(menu);
    QCOMPARE(form->ListView1->Selected()->Index(), 3);
    QStringList items;
    for (const QAction *action : menu->actions())
        items.append(action->text());
    QCOMPARE(items, QStringList({"Open link", "Copy link"}));
    QVERIFY(pickMenuItem(menu, QStringLiteral("Copy link")));
    // The link, unchanged, equals sign and all.
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QStringLiteral("https://git.postgresql.org/gitweb/?p=postgresql.git"));
    // An opener started by the pick would be at work by now: wait for it.
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {});

    // A second entry and the other menu item: the selection must follow the right-click, and the
    // menu must act on the new entry.
    menu = rightClickEntry(form.get(), 1);
    QVERIFY(menu);
    QCOMPARE(form->ListView1->Selected()->Index(), 1);
    QVERIFY(pickMenuItem(menu, QStringLiteral("Open link")));
    // Still a single request after both picks, so copying did not open anything even with some
    // delay.
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/python/cpython"}});
}

void TestMainWindow::contextMenuOnNoEntry()
{
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QModelIndex entry = entryIndex(form->ListView1, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    QVERIFY(form->ListView1->Selected());

    // Three pixels in from the bottom right corner, where the entries do not reach. The next line
    // makes sure of that before the test relies on it.
    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    QVERIFY(!view->indexAt(empty).isValid());
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, empty, view->viewport()->mapToGlobal(empty));
    // A request from the mouse over empty space while an entry is still
    // selected: where the mouse is decides, not what is selected. A menu
    // would be shown before the request returns.
    QApplication::sendEvent(view->viewport(), &request);
    // The entry is still selected, so it cannot be for want of a selection that no menu came up.
    QVERIFY(form->ListView1->Selected());
    QCOMPARE(form->PopupMenu1->menu(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // As a person makes it: the press on empty space first.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, empty);
    // The same request again, now that the press has gone before it. The outcome must not depend
    // on whether the press arrived.
    QApplication::sendEvent(view->viewport(), &request);
    QCOMPARE(form->PopupMenu1->menu(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestMainWindow::copyWithKeyboard()
{
    QVERIFY(showForm());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    // A known text and not an empty clipboard: this way it shows if copying with nothing selected
    // wipes what the user had there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Nothing selected: nothing to copy.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // The selected entry's link, whichever column is current.
    QTest::keyClick(view, Qt::Key_Down);
    // Two Downs lead to row 1, so the link copied is not simply that of the first entry.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("https://github.com/python/cpython"));
}

void TestMainWindow::focusCueAroundTheCurrentRow_data()
{
    QTest::addColumn<bool>("selected");

    QTest::newRow("current row selected") << true;
    QTest::newRow("current row not selected") << false;
}

void TestMainWindow::focusCueAroundTheCurrentRow()
{
    QFETCH(bool, selected);
    QVERIFY(showForm());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    const QModelIndex current = entryIndex(form->ListView1, 4);
    // With Clear, the row becomes current but stays unselected. The cue marks the current row, so
    // it must be drawn in both cases.
    view->selectionModel()->setCurrentIndex(current,
        selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                 : QItemSelectionModel::Clear);

    const QImage shown = view->viewport()->grab().toImage();
    const QRect first = view->visualRect(current);
    // From the top left corner of the description's cell to the bottom right corner of the link's,
    // so the cue is looked for around the whole row and not around one cell.
    const QRect row(first.topLeft(), view->visualRect(current.siblingAtColumn(1)).bottomRight());
    const QColor cue = view->palette().color(QPalette::Text);
    // Two pixels thick all round the row, in the text's colour.
    for (const QPoint at : {row.topLeft(), row.topLeft() + QPoint(1, 1), row.bottomRight(),
             row.bottomRight() - QPoint(1, 1), QPoint(row.center().x(), row.top() + 1),
             QPoint(row.center().x(), row.bottom() - 1), QPoint(row.left() + 1, row.center().y()),
             QPoint(row.right() - 1, row.center().y())}) {
        // The corners are sampled at the edge and one pixel further in, which covers both pixels
        // of the thickness. The sides are sampled on their inner pixel.
        QCOMPARE(shown.pixelColor(at), cue);
    }
    // No other row has it.
    const QRect other = view->visualRect(entryIndex(form->ListView1, 6));
    QVERIFY(shown.pixelColor(other.topLeft() + QPoint(0, 1)) != cue);
}

void TestMainWindow::silverContrast()
{
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver")));
    // The colours are read from the palette once the style is set, so the ratios are those of the
    // colours the program really uses.
    const QPalette palette = QApplication::palette();
    // Relative luminance and contrast ratio as the Web Content Accessibility
    // Guidelines define them.
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
    };
    // Takes two palette roles, not colours, and works the same with the roles in either order.
    const auto contrast = [&](QPalette::ColorRole a, QPalette::ColorRole b) {
        const double first = luminance(palette.color(a));
        const double second = luminance(palette.color(b));
        return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
    };

    const double selectedText = contrast(QPalette::HighlightedText, QPalette::Highlight);
    const double cueOnList = contrast(QPalette::Text, QPalette::Base);
    // The cue is also drawn on a selected row, so the text's colour has to stand out from the
    // highlight as well as from the list's background.
    const double cueOnSelection = contrast(QPalette::Text, QPalette::Highlight);
    const double cueOnBar = contrast(QPalette::WindowText, QPalette::Window);
    qInfo("selected text %.2f:1; focus cue on the list %.2f:1, on a selected row %.2f:1, "
          "around the link %.2f:1",
        selectedText, cueOnList, cueOnSelection, cueOnBar);
    // Text has to reach 4.5:1, while the cues, being graphics and not text, need 3:1.
    QVERIFY(selectedText >= 4.5);
    QVERIFY(cueOnList >= 3);
    QVERIFY(cueOnSelection >= 3);
    QVERIFY(cueOnBar >= 3);
}

void TestMainWindow::iconsAtEveryScale_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");

    for (const int side : {16, 32}) {
        // The eight rows ask for 16, 20, 24 and 32 pixels at the small size, and for 32, 40, 48
        // and 64 at the large one.
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%d px at %.2f", side, ratio) << side << ratio;
    }
}

void TestMainWindow::iconsAtEveryScale()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    // The picture's real size in pixels: 16 at a ratio of 1.25 makes 20. The resource's name is
    // formed from this number.
    const int pixels = qRound(side * ratio);
    QImage expected(QStringLiteral(":/ICON/MAINICON/%1.png").arg(pixels), "png");
    QVERIFY2(!expected.isNull(), "the program carries a picture of that pixel size");

    // Drawn into a surface of that pixel ratio, as a list item is.
    QImage drawn(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in the list's units: a square of 16 by 16 fills the 20
    // by 20 pixels at 1.25.
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        // The painter must be finished with the image before the image is compared, which the end
        // of this block takes care of.
        QPainter painter(&drawn);
        Application->Icon().paint(&painter, QRect(0, 0, side, side));
    }

    // Pixel for pixel the picture of that size, not one scaled to it.
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Format and pixel ratio are part of what the comparison looks at, so both are made equal and
    // any difference left lies in the pixels.
    expected.setDevicePixelRatio(ratio);
    QCOMPARE(drawn, expected);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
