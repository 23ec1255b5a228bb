// SPDX-License-Identifier: MIT
// The main window as it opens and as its view style changes: where each
// control lies and how large it is, the list in each of the four styles, the
// hint over the list, and the link label's size and look under the mouse.
#include "MessageLog.h"
#include "OffscreenWarnings.h"
#include "ViewStyles.h"
#include "WindowFixture.h"
#include "vcl/TImageList.h"
#include "vcl/TPanel.h"
#include "vcl/TStatusBar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QScreen>
#include <QTableView>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

namespace {

// The size a line of text takes in a font, as QTextLayout lays it out: the
// label measures itself with QFontMetrics, so a size from there would agree
// with it whatever it measured. The trailing blank belongs to the text.
QSize laidOutSize(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return QSize(qCeil(line.naturalTextWidth()), qCeil(line.ascent() + line.descent()));
}

} // namespace

class TestWindowLayout : public QObject, protected WindowFixture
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

    void windowAfterCreation();
    void hintOverTheList();
    void hintInTheWindowsFont();
    void chooseViewStyle_data();
    void chooseViewStyle();
    void manySwitchesKeepTheLayout();
    void captionsAreNotCutShort_data();
    void captionsAreNotCutShort();
    void switchKeepsTheCurrentEntryInView_data();
    void switchKeepsTheCurrentEntryInView();
    void linkFitsItsText_data();
    void linkFitsItsText();
    void labelHoverAndLeave();
    void hoverRedrawsTheLabelAlone();
};

void TestWindowLayout::windowAfterCreation()
{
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

    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, 1103, 41));
    QCOMPARE(form->ListView1->geometry(), QRect(0, 41, 1103, 588));
    QCOMPARE(form->StatusBar1->geometry(), QRect(0, 629, 1103, 19));

    QCOMPARE(form->Label2->parentWidget(), form->Panel1);
    QCOMPARE(form->Label2->geometry(), QRect(16, 11, 52, 13));
    QCOMPARE(form->Label2->text(), QStringLiteral("View style:"));
    QCOMPARE(form->Label1->parentWidget(), form->Panel1);
    // The link is as large as its text in the font it is drawn with.
    QCOMPARE(form->Label1->geometry(),
        QRect(QPoint(328, 16), laidOutSize(discussionCaption, form->Label1->font())));
    QCOMPARE(form->Label1->text(), discussionCaption);
    QVERIFY(!form->Label1->font().bold() && !form->Label1->font().italic());
    QVERIFY(!form->Label1->font().underline() && !form->Label1->font().strikeOut());

    QCOMPARE(form->ComboBox1->parentWidget(), form->Panel1);
    QCOMPARE(form->ComboBox1->geometry(), QRect(74, 8, 145, 22));
    QVERIFY(!form->ComboBox1->isEditable());
    QStringList items;
    for (int i = 0; i < form->ComboBox1->count(); ++i)
        items.append(form->ComboBox1->itemText(i));
    QCOMPARE(items, QStringList({"Icon", "SmallIcon", "List", "Report"}));
    QCOMPARE(form->ComboBox1->ItemIndex(), 3);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Report"));

    QCOMPARE(form->StatusBar1->PanelWidth(), 50);
    QCOMPARE(form->StatusBar1->PanelText(),
        QStringLiteral("Quorvane, made by the Quorvane contributors"));

    QCOMPARE(form->ImageList1->size(), QSize(16, 16));
    QCOMPARE(form->ImageList1->Count(), 1);
    QCOMPARE(form->ImageList2->size(), QSize(32, 32));
    QCOMPARE(form->ImageList2->Count(), 1);

    TListView *list = form->ListView1;
    QCOMPARE(list->view()->iconSize(), form->ImageList1->size());
    QCOMPARE(list->ViewStyle(), vsReport);
    QCOMPARE(list->Selected(), nullptr);
    QVERIFY(!list->selectionModel()->hasSelection());

    QCOMPARE(list->Columns().size(), 2);
    QCOMPARE(list->Columns()[0].Caption, QStringLiteral("Description"));
    QCOMPARE(list->Columns()[1].Caption, QStringLiteral("Github link"));
    auto *report = qobject_cast<QTableView *>(list->view());
    QVERIFY(report);
    QCOMPARE(report->model()->headerData(0, Qt::Horizontal), QVariant("Description"));
    QCOMPARE(report->model()->headerData(1, Qt::Horizontal), QVariant("Github link"));
    QCOMPARE(report->horizontalHeader()->sectionSize(0), 150);
    // The link column takes the rest of the width.
    QCOMPARE(report->horizontalHeader()->sectionSize(1), report->viewport()->width() - 150);
    QCOMPARE(report->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(report->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(report->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(report->isVisible());

    QCOMPARE(list->toolTip(), QStringLiteral("Double an icon to open link"));

    // The program's reference to its window goes with the window.
    QCOMPARE(Form1, form.get());
    form.reset();
    // Compared as an address: a pointer left dangling cannot be printed.
    QVERIFY2(Form1 == nullptr, "Form1 still points at the window it was");
}

void TestWindowLayout::hintOverTheList()
{
    QVERIFY(showForm());
    QWidget *viewport = form->ListView1->view()->viewport();
    QWidget *header = qobject_cast<QTableView *>(form->ListView1->view())->horizontalHeader();

    // Over an entry, over the empty space below the entries and over the
    // column captions alike.
    const QList<QPair<QWidget *, QPoint>> places
        = {{viewport, QPoint(40, 10)}, {viewport, QPoint(500, viewport->height() - 5)},
            {static_cast<QHeaderView *>(header)->viewport(), QPoint(40, 8)},
            {static_cast<QHeaderView *>(header)->viewport(), QPoint(600, 8)}};
    for (const auto &[over, at] : places) {
        QToolTip::hideText();
        QHelpEvent hover(QEvent::ToolTip, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &hover);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Double an icon to open link"));
    }
    QToolTip::hideText();
}

void TestWindowLayout::hintInTheWindowsFont()
{
    QVERIFY(showForm());
    QAbstractItemView *view = form->ListView1->view();
    const QPoint over = view->visualRect(entryIndex(form->ListView1, 2)).center();
    QHelpEvent help(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());

    QWidget *tip = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            tip = window;
    }
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), QStringLiteral("Double an icon to open link"));
    const QFontInfo shown(tip->font());
    const QFontInfo windows(form->font());
    QCOMPARE(shown.family(), windows.family());
    QCOMPARE(shown.pixelSize(), windows.pixelSize());
    QToolTip::hideText();
}

void TestWindowLayout::chooseViewStyle_data()
{
    addViewStyleColumn();
}

void TestWindowLayout::chooseViewStyle()
{
    QFETCH(TViewStyle, style);
    // The chooser's items are in the order of the styles.
    const int item = style;
    QVERIFY(showForm());
    TListView *list = form->ListView1;
    const Rows rows = listedRows(list);
    list->selectionModel()->select(
        entryIndex(list, 5), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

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
        if (item == vsReport) {
            auto *report = qobject_cast<QTableView *>(view);
            QVERIFY(report);
            QVERIFY(!report->horizontalHeader()->isHidden());
            QCOMPARE(report->horizontalHeader()->sectionSize(0), 150);
            QCOMPARE(report->horizontalHeader()->sectionSize(1), report->viewport()->width() - 150);
            QCOMPARE(report->iconSize(), QSize(16, 16));
            QCOMPARE(second.top(), first.bottom() + 1);
            return;
        }
        auto *icons = qobject_cast<QListView *>(view);
        QVERIFY(icons);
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
            QVERIFY(last.top() > first.top());
            QVERIFY(last.right() <= view->viewport()->width());
        }
    };

    pickWithMouse(form->ComboBox1, item);
    checkPresentation();

    // Picking the style in force again changes nothing to be seen.
    QImage before = list->grab().toImage();
    pickWithMouse(form->ComboBox1, item);
    checkPresentation();
    QCOMPARE(list->grab().toImage(), before);

    // Away and back with the keyboard.
    pickWithKeyboard(form->ComboBox1, item == 0 ? 3 : 0);
    QCOMPARE(list->ViewStyle(), item == 0 ? vsReport : vsIcon);
    pickWithKeyboard(form->ComboBox1, item);
    checkPresentation();
}

void TestWindowLayout::manySwitchesKeepTheLayout()
{
    QVERIFY(showForm());
    TListView *list = form->ListView1;
    const Rows rows = listedRows(list);

    for (int round = 0; round < 3; ++round) {
        for (const int item : {0, 2, 1, 3, 1, 0, 3, 2}) {
            pickWithKeyboard(form->ComboBox1, item);
            QCOMPARE(list->ViewStyle(), TViewStyle(item));
            QCOMPARE(list->geometry(), listArea);
        }
    }
    // Resizing the window still moves the list's bounds with it.
    form->resize(900, 500);
    QTRY_COMPARE(list->geometry(), QRect(0, 41, 900, 440));
    QCOMPARE(listedRows(list), rows);
}

void TestWindowLayout::captionsAreNotCutShort_data()
{
    addViewStyleColumn([](TViewStyle style) { return style != vsReport; });
}

void TestWindowLayout::captionsAreNotCutShort()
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
    const int needed = item == vsIcon
        ? metrics.horizontalAdvance(QStringLiteral("TensorFlow"))
        : view->iconSize().width() + metrics.horizontalAdvance(QStringLiteral("Linux kernel"));
    for (int row = 0; row < 3; ++row)
        QVERIFY(view->visualRect(entryIndex(form->ListView1, row)).width() > needed);
}

void TestWindowLayout::switchKeepsTheCurrentEntryInView_data()
{
    QTest::addColumn<TViewStyle>("from");
    QTest::addColumn<TViewStyle>("to");

    for (const ViewStyleRow &from : viewStyles) {
        for (const ViewStyleRow &to : viewStyles) {
            if (from.style != to.style)
                QTest::addRow("%s to %s", from.item, to.item) << from.style << to.style;
        }
    }
}

void TestWindowLayout::switchKeepsTheCurrentEntryInView()
{
    QFETCH(TViewStyle, from);
    QFETCH(TViewStyle, to);
    QVERIFY(showForm());
    // As small as the window goes, so that most entries are out of sight.
    form->resize(form->minimumSize());
    pickWithKeyboard(form->ComboBox1, from);
    QAbstractItemView *view = form->ListView1->view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(form->ListView1->Selected()->Index(), 27);

    pickWithKeyboard(form->ComboBox1, to);

    view = form->ListView1->view();
    const QModelIndex last = view->model()->index(27, 0);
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

void TestWindowLayout::linkFitsItsText_data()
{
    QTest::addColumn<int>("pointSize");

    // The window's 8 points at 96 pixels an inch, and as many pixels as the
    // font takes at 120, 144 and 192.
    QTest::newRow("8 points") << 8;
    QTest::newRow("10 points") << 10;
    QTest::newRow("12 points") << 12;
    QTest::newRow("16 points") << 16;
}

void TestWindowLayout::linkFitsItsText()
{
    QFETCH(int, pointSize);
    QVERIFY(showForm());
    QFont larger = form->font();
    larger.setPointSize(pointSize);
    form->setFont(larger);
    TLabel *link = form->Label1;
    const QFontMetrics metrics(link->font());
    QCOMPARE(link->font().pointSize(), pointSize);

    const QSize text = laidOutSize(discussionCaption, link->font());
    QCOMPARE(link->geometry(), QRect(QPoint(328, 16), text));
    // Not a pixel wider than the text's advance, but for its rounding up.
    QVERIFY(link->width() - metrics.horizontalAdvance(discussionCaption) <= 1);
    // Underlined under the mouse, it stays that size.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 5), link->mapToGlobal(QPointF(10, 5)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &move);
    QVERIFY(link->font().underline());
    QCOMPARE(link->size(), text);
}

void TestWindowLayout::labelHoverAndLeave()
{
    QVERIFY(showForm());
    TLabel *label = form->Label1;
    const QFont plain = label->font();
    const QColor colour = label->palette().color(label->foregroundRole());

    for (int pass = 0; pass < 2; ++pass) {
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 6), label->mapToGlobal(QPointF(30, 6)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QVERIFY(label->font().underline());
        QVERIFY(!label->font().bold() && !label->font().italic() && !label->font().strikeOut());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->palette().color(label->foregroundRole()), colour);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QVERIFY(!label->font().underline());
        QVERIFY(!label->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(label->font(), plain);
        QCOMPARE(label->palette().color(label->foregroundRole()), colour);
    }
}

// How the hover looks needs no display server: the window's own picture
// shows it. The end-to-end scenario keeps what only a display decides, that
// the real pointer's arrival brings it.
void TestWindowLayout::hoverRedrawsTheLabelAlone()
{
    QVERIFY(showForm());
    TLabel *label = form->Label1;
    const QColor colour = label->palette().color(label->foregroundRole());
    const QRect box(label->mapTo(form.get(), QPoint()), label->size());
    const QImage plain = form->grab().toImage();

    QMouseEvent move(QEvent::MouseMove, QPointF(30, 6), label->mapToGlobal(QPointF(30, 6)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    const QImage hovered = form->grab().toImage();
    QCOMPARE(hovered.size(), plain.size());

    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != hovered.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!changed.isEmpty(), "the hover changed nothing in the window's picture");
    auto describe = [](const QRect &rect) {
        return QStringLiteral("%1,%2 %3 x %4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    };
    QVERIFY2(box.contains(changed),
        qPrintable(QStringLiteral("the hover changed %1, beyond the label's %2")
                       .arg(describe(changed), describe(box))));

    // An underline: a row of the label's lower half that is ink from the
    // text's first pixel to its last but a pixel or two, which the plain
    // picture does not have. Ink is nearer the text's colour than the
    // ground's: Windows draws the line where it falls between two rows,
    // blended with the ground.
    const QColor ground = label->palette().color(label->backgroundRole());
    const int inkBelow = (qGray(colour.rgb()) + qGray(ground.rgb())) / 2;
    auto underlined = [&](const QImage &image, int y) {
        for (int x = box.left(); x < box.right() - 2; ++x) {
            if (qGray(image.pixel(x, y)) >= inkBelow)
                return false;
        }
        return true;
    };
    bool found = false;
    for (int y = box.top() + box.height() / 2; y <= box.bottom() && !found; ++y)
        found = underlined(hovered, y) && !underlined(plain, y);
    QVERIFY2(found, "no row of the text's colour under the hovered label");

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QCOMPARE(form->grab().toImage(), plain);
}

QTEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
