// SPDX-License-Identifier: MIT
// How the main window looks: the Silver style and a program without it, the
// contrast of its colours, and the focus indicator of each control, measured
// in pictures of the window in Silver, in Silver where the system asks for
// high contrast, and in Qt's own Fusion and Windows styles.
#include "Contrast.h"
#include "MessageLog.h"
#include "OffscreenWarnings.h"
#include "WindowFixture.h"
#include "vcl/TPanel.h"
#include "vcl/TStyleManager.h"

#include <QFocusFrame>
#include <QPalette>
#include <QStyle>

class TestStyleAndFocus : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    void init() { beginTest(); }
    void cleanup() { endTest(); }

    void silverStyle_data();
    void silverStyle();
    void missingStyle();
    void focusIndicators_data();
    void focusIndicators();
    void silverContrast();
};

void TestStyleAndFocus::silverStyle_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("as named") << "Silver";
    QTest::newRow("lower case") << "silver";
    QTest::newRow("upper case") << "SILVER";
}

void TestStyleAndFocus::silverStyle()
{
    QFETCH(QString, name);
    MessageLog messages;

    QVERIFY(TStyleManager::TrySetStyle(name));

    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(TStyleManager::ActiveStyleName(), QStringLiteral("Silver"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xe4, 0xe6, 0xe9));
    QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(0xfb, 0xfb, 0xfc));
}

void TestStyleAndFocus::missingStyle()
{
    Q_CLEANUP_RESOURCE(styles);
    const auto restore = qScopeGuard([] { Q_INIT_RESOURCE(styles); });
    const QPalette before = QApplication::palette();
    MessageLog messages;

    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Silver"), false));
    QVERIFY(messages.requests.isEmpty());
    QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Silver")));

    QCOMPARE(messages.requests.size(), 1);
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, QStringLiteral("Style 'Silver' not found"));
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(QApplication::palette(), before);

    // The window works in full without the style.
    QVERIFY(showForm());
    QCOMPARE(form->ListView1->Items->Count(), 28);
    QCOMPARE(messages.requests.size(), 1);
}

void TestStyleAndFocus::focusIndicators_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("style");
    // For the lists: whether the current entry is selected as well.
    QTest::addColumn<bool>("selected");
    // The colour the indicator must be drawn in, or none where Qt's style
    // draws it as it likes (the chooser's).
    QTest::addColumn<QColor>("cue");

    // The colour each style gives text: the one resources/Silver.style sets,
    // and black in the palettes Qt's Fusion and Windows styles come with.
    // Written out rather than read from the palette: the indicators are drawn
    // from the palette, and a colour read from it would agree with whatever
    // they were drawn in.
    // On a selected row of the report, the frame is drawn in the selected
    // text's colour where the text's would hardly show on the selection: in
    // Windows' High Contrast Black, black on its cyan.
    const struct
    {
        const char *name;
        QColor text;
        QColor onSelection;
    } styles[] = {
        {"Silver", QColor(0x1f, 0x23, 0x28), QColor(0x1f, 0x23, 0x28)},
        // The system's colours: offscreen, Fusion's own.
        {"Silver in high contrast", QColor(Qt::black), QColor(Qt::black)},
        {"High Contrast Black", QColor(Qt::white), QColor(Qt::black)},
        {"Fusion", QColor(Qt::black), QColor(Qt::black)},
        {"Windows", QColor(Qt::black), QColor(Qt::black)},
    };
    for (const auto &style : styles) {
        for (const char *control : {"report", "icons"}) {
            QTest::addRow("%s, %s", control, style.name)
                << control << style.name << true
                << (control == QLatin1String("report") ? style.onSelection : style.text);
            QTest::addRow("%s, %s, current entry not selected", control, style.name)
                << control << style.name << false << style.text;
        }
        QTest::addRow("chooser, %s", style.name) << "chooser" << style.name << true << QColor();
        QTest::addRow("link, %s", style.name) << "link" << style.name << true << style.text;
    }
}

void TestStyleAndFocus::focusIndicators()
{
    QFETCH(QString, control);
    QFETCH(QString, style);
    QFETCH(bool, selected);
    QFETCH(QColor, cue);
    const QString styleBefore = QApplication::style()->name();
    const QPalette paletteBefore = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        qunsetenv("QUORVANE_HIGH_CONTRAST");
        QApplication::setStyle(styleBefore);
        QApplication::setPalette(paletteBefore);
    });
    if (style == QLatin1String("Silver")) {
        QVERIFY(TStyleManager::TrySetStyle(style));
    } else if (style == QLatin1String("Silver in high contrast")) {
        qputenv("QUORVANE_HIGH_CONTRAST", "1");
        QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver")));
        QCOMPARE(QApplication::palette().color(QPalette::Text), QColor(Qt::black));
    } else if (style == QLatin1String("High Contrast Black")) {
        // The system's colours in Windows' High Contrast Black theme, as
        // Qt's Windows platform reads them, in Silver's style.
        QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette contrastBlack(Qt::white, Qt::black, Qt::white, Qt::darkGray, Qt::gray, Qt::white,
            Qt::white, Qt::black, Qt::black);
        contrastBlack.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
        contrastBlack.setColor(QPalette::HighlightedText, Qt::black);
        contrastBlack.setColor(QPalette::Link, QColor(0xff, 0xff, 0x00));
        QApplication::setPalette(contrastBlack);
    } else {
        // Silver holds until the system's own look is asked for.
        QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
        QApplication::setStyle(style);
        QCOMPARE(QApplication::style()->name(), style.toLower());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    QVERIFY(showForm());
    const bool isList = control == QLatin1String("report") || control == QLatin1String("icons");
    const bool isLink = control == QLatin1String("link");

    // The ring around the link label is a frame of its own, shown only while
    // the label has the focus.
    const auto ringShown = [this] {
        for (const QFocusFrame *frame : form->Panel1->findChildren<QFocusFrame *>()) {
            if (frame->isVisible() && frame->widget() == form->Label1)
                return frame;
        }
        return static_cast<const QFocusFrame *>(nullptr);
    };

    // What is measured: a picture of the control's surroundings, the control's
    // bounds in it, and whether the indicator lies outside those bounds or
    // inside them.
    QWidget *focused = nullptr;
    QWidget *surface = nullptr;
    QRect bounds;
    bool inside = false;
    QAbstractItemView *view = nullptr;
    if (isList) {
        form->ListView1->setViewStyle(control == QLatin1String("report") ? vsReport : vsIcon);
        view = form->ListView1->view();
        focused = view;
        surface = view->viewport();
        view->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        const QModelIndex current = view->currentIndex();
        QVERIFY(current.isValid());
        if (!selected)
            view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::Clear);
        QCOMPARE(view->selectionModel()->isRowSelected(current.row()), selected);
        bounds = view->visualRect(current);
        if (control == QLatin1String("report"))
            bounds |= view->visualRect(current.siblingAtColumn(1));
        inside = true;
    } else {
        focused = control == QLatin1String("chooser") ? static_cast<QWidget *>(form->ComboBox1)
                                                      : form->Label1;
        surface = form->Panel1;
        bounds = focused->geometry();
    }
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

    // The list has the focus as the window opens.
    if (isLink)
        QCOMPARE(ringShown(), nullptr);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    if (isLink) {
        QTRY_VERIFY(ringShown());
        QVERIFY(ringShown()->geometry().contains(bounds.adjusted(-1, -1, 1, 1)));
    }
    const QImage withFocus = surface->grab().toImage();
    // Elsewhere, the same pixels without the indicator.
    (focused == form->Label1 ? static_cast<QWidget *>(form->ComboBox1) : form->Label1)->setFocus();
    QTRY_VERIFY(!focused->hasFocus());
    if (isLink)
        QTRY_COMPARE(ringShown(), nullptr);
    const QImage withoutFocus = surface->grab().toImage();

    for (const auto &side : sides) {
        // From the control's edge into the indicator: inwards from the edge
        // for one drawn inside, outwards from the pixel past it otherwise.
        const QPoint step = inside ? -side.outwards : side.outwards;
        const QPoint from = inside ? side.from : side.from + side.outwards;
        const Band band = measureBand(withFocus, from, step);
        const QColor before = withoutFocus.pixelColor(from);
        const double againstNext = contrast(band.colour, band.beyond);
        const double againstUnfocused = contrast(band.colour, before);
        qInfo("%s, %s, %s side: %d px of %s; next to it %s, %.2f:1; "
              "the same pixels without focus %s, %.2f:1",
            qPrintable(control), qPrintable(style), side.side, band.thickness,
            qPrintable(band.colour.name()), qPrintable(band.beyond.name()), againstNext,
            qPrintable(before.name()), againstUnfocused);
        QVERIFY2(band.thickness >= 2, side.side);
        QVERIFY2(againstNext >= 3, side.side);
        QVERIFY2(againstUnfocused >= 3, side.side);
    }

    if (!cue.isValid())
        return;
    if (isList) {
        // Two pixels thick all round the entry, in the text's colour.
        for (const QPoint at : {bounds.topLeft(), bounds.topLeft() + QPoint(1, 1),
                 bounds.bottomRight(), bounds.bottomRight() - QPoint(1, 1),
                 QPoint(middle.x(), bounds.top() + 1), QPoint(middle.x(), bounds.bottom() - 1),
                 QPoint(bounds.left() + 1, middle.y()), QPoint(bounds.right() - 1, middle.y())}) {
            QCOMPARE(withFocus.pixelColor(at), cue);
        }
        // No other entry has it: where its frame would be, another entry
        // looks as it does without the focus, which, but where the cue is
        // drawn in the list's own background colour (High Contrast Black's
        // black on its cyan selection), is not the cue's colour.
        const QRect other = view->visualRect(entryIndex(form->ListView1, 6));
        const QPoint onOther = other.topLeft() + QPoint(0, 1);
        QCOMPARE(withFocus.pixelColor(onOther), withoutFocus.pixelColor(onOther));
        if (cue != QApplication::palette().color(QPalette::Base))
            QVERIFY(withFocus.pixelColor(onOther) != cue);
    } else {
        // Around the label, outside it, in the text's colour.
        for (const QPoint at :
            {QPoint(bounds.left() - 1, middle.y()), QPoint(bounds.right() + 1, middle.y()),
                QPoint(middle.x(), bounds.top() - 1), QPoint(middle.x(), bounds.bottom() + 1)}) {
            QCOMPARE(withFocus.pixelColor(at), cue);
        }
    }
}

void TestStyleAndFocus::silverContrast()
{
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver")));
    const QPalette palette = QApplication::palette();
    const auto ratio = [&palette](QPalette::ColorRole a, QPalette::ColorRole b) {
        return contrast(palette.color(a), palette.color(b));
    };

    const double selectedText = ratio(QPalette::HighlightedText, QPalette::Highlight);
    const double cueOnList = ratio(QPalette::Text, QPalette::Base);
    const double cueOnSelection = ratio(QPalette::Text, QPalette::Highlight);
    const double cueOnBar = ratio(QPalette::WindowText, QPalette::Window);
    qInfo("selected text %.2f:1; focus cue on the list %.2f:1, on a selected row "
          "%.2f:1, "
          "around the link %.2f:1",
        selectedText, cueOnList, cueOnSelection, cueOnBar);
    QVERIFY(selectedText >= 4.5);
    QVERIFY(cueOnList >= 3);
    QVERIFY(cueOnSelection >= 3);
    QVERIFY(cueOnBar >= 3);
}

QTEST_MAIN(TestStyleAndFocus)
#include "tst_style_and_focus.moc"
