// SPDX-License-Identifier: MIT
// The look the program puts on holds while it runs: a palette or a style set
// on the application afterwards, as KDE Plasma's platform theme sets them
// when the user changes the desktop's colours or widget style, is put back
// before anything could be drawn in it, and the window, its menu and its
// hint are the same pictures as before, pixel for pixel. Where the system
// asks for high contrast, the program takes the system's colours instead,
// and Silver's again when it no longer does.
#include "LookPictures.h"
#include "OffscreenWarnings.h"
#include "WindowFixture.h"
#include "vcl/TStyleManager.h"

#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

namespace {

// Colours no Silver role has: a desktop's dark scheme, written out.
QPalette darkScheme()
{
    QPalette dark(QColor(0x20, 0x23, 0x26), QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::Base, QColor(0x14, 0x16, 0x17));
    dark.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    dark.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ToolTipText, QColor(0xfc, 0xfc, 0xfc));
    return dark;
}

// Counts the events of one type that reach one object.
class EventCount : public QObject
{
public:
    EventCount(QObject *watched, QEvent::Type type)
        : watched(watched)
        , type(type)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == type)
            ++count;
        return false;
    }

private:
    QObject *watched;
    QEvent::Type type;
};

// Silver's window colour, as resources/Silver.style gives it.
const QColor silverWindow(0xe4, 0xe6, 0xe9);

} // namespace

class TestLook : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        // The platform's colours, as Qt gives them to an application in
        // Silver's Fusion style that sets no palette of its own, before the
        // program's code has touched anything: Fusion's own offscreen, the
        // system's under Windows.
        QApplication::setStyle(QStringLiteral("Fusion"));
        platformWindow = QApplication::palette().color(QPalette::Window);
        QVERIFY(platformWindow != silverWindow);
    }
    void init()
    {
        qunsetenv("QUORVANE_HIGH_CONTRAST");
        beginTest();
        useProgramStyle();
    }
    void cleanup()
    {
        endTest();
        qunsetenv("QUORVANE_HIGH_CONTRAST");
    }

    void lookHolds_data();
    void lookHolds();
    void putBackBeforeAnythingIsDrawn();
    void systemLookHoldsNothing();
    void highContrast_data();
    void highContrast();

private:
    QColor platformWindow;
};

void TestLook::lookHolds_data()
{
    QTest::addColumn<bool>("newPalette");
    QTest::addColumn<QString>("newStyle");

    // As Plasma's theme does after notifyChange(0, 0), the colour scheme...
    QTest::newRow("another palette") << true << QString();
    // ...and after notifyChange(2, 0), the widget style, by its name.
    QTest::newRow("another style") << false << "Windows";
    QTest::newRow("another Fusion") << false << "Fusion";
    QTest::newRow("palette, then style") << true << "Windows";
}

void TestLook::lookHolds()
{
    QFETCH(bool, newPalette);
    QFETCH(QString, newStyle);
    QVERIFY(showForm());
    LookPictures before;
    takeLookPictures(form.get(), before);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!before.window.isNull());
    QVERIFY(!before.menu.isNull());
    QVERIFY(!before.hint.isNull());
    const QStyle *styleBefore = QApplication::style();

    if (newPalette) {
        QApplication::setPalette(darkScheme());
        // Plasma sends one more, whatever changed.
        QEvent paletteChange(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &paletteChange);
    }
    if (!newStyle.isEmpty()) {
        // As QApplication::setStyle(name) makes it.
        QPointer<QStyle> offered = QStyleFactory::create(newStyle);
        QVERIFY(offered);
        QApplication::setStyle(offered.data());
        // Taken down as another style object came back, even one of the
        // same kind.
        QVERIFY(offered.isNull());
        QVERIFY(QApplication::style() != styleBefore);
    }

    QCOMPARE(TStyleManager::ActiveStyleName(), QStringLiteral("Silver"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), silverWindow);
    expectLookAsBefore(form.get(), before);
}

void TestLook::putBackBeforeAnythingIsDrawn()
{
    QVERIFY(showForm());
    const QPalette held = QApplication::palette();
    EventCount paletteChanges(QCoreApplication::instance(), QEvent::ApplicationPaletteChange);
    EventCount styleChanges(form->ListView1->view(), QEvent::StyleChange);

    // Nothing is drawn but from the event loop, which these calls do not
    // enter: what holds as they return is all that could ever be drawn.
    QApplication::setPalette(darkScheme());
    QCOMPARE(QApplication::palette(), held);
    // The change and the one that put the colours back, no more: putting
    // them back starts no other round.
    QCOMPARE(paletteChanges.count, 2);

    QPointer<QStyle> offered = QStyleFactory::create(QStringLiteral("Windows"));
    QApplication::setStyle(offered.data());
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    // The offered style was taken down as Silver's came back.
    QVERIFY(offered.isNull());
    QCOMPARE(QApplication::palette(), held);
    QCOMPARE(styleChanges.count, 2);
}

void TestLook::systemLookHoldsNothing()
{
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("windows")));
    QCOMPARE(TStyleManager::ActiveStyleName(), QString());
    QCOMPARE(QApplication::palette().color(QPalette::Window), platformWindow);

    QApplication::setPalette(darkScheme());
    QApplication::setStyle(QStringLiteral("Windows"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkScheme().color(QPalette::Window));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));

    // Silver holds again once it is set again.
    QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver")));
    QApplication::setPalette(darkScheme());
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), silverWindow);
}

void TestLook::highContrast_data()
{
    QTest::addColumn<bool>("atStart");

    QTest::newRow("high contrast at start") << true;
    QTest::newRow("high contrast turned on later") << false;
}

void TestLook::highContrast()
{
    QFETCH(bool, atStart);
    QVERIFY(showForm());
    const QImage silver = form->grab().toImage();
    // The bar, where nothing but its background is drawn.
    const QPoint onBar(260, 36);
    QCOMPARE(silver.pixelColor(onBar), silverWindow);
    // What the system says when it changes its colours or its contrast.
    const auto systemChanges = [this](bool high) {
        qputenv("QUORVANE_HIGH_CONTRAST", high ? "1" : "0");
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(form->windowHandle(), &change);
    };

    if (atStart) {
        qputenv("QUORVANE_HIGH_CONTRAST", "1");
        QVERIFY(TStyleManager::TrySetStyle(QStringLiteral("Silver")));
    } else {
        systemChanges(true);
    }
    QCOMPARE(QApplication::palette().color(QPalette::Window), platformWindow);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    // Qt hands a new application palette on to its windows through the
    // event loop.
    QTRY_COMPARE(form->grab().toImage().pixelColor(onBar), platformWindow);
    // The system's colours are followed as they change, not put back.
    QApplication::setPalette(darkScheme());
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkScheme().color(QPalette::Window));
    // The style still holds: its focus indicators are drawn in the text's
    // colour, whatever that is (tst_style_and_focus measures them).
    QApplication::setStyle(QStringLiteral("Windows"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));

    systemChanges(false);
    QCOMPARE(QApplication::palette().color(QPalette::Window), silverWindow);
    QTRY_COMPARE(form->grab().toImage(), silver);
    // Silver's colours hold again.
    QApplication::setPalette(darkScheme());
    QCOMPARE(QApplication::palette().color(QPalette::Window), silverWindow);

    systemChanges(true);
    QCOMPARE(QApplication::palette().color(QPalette::Window), platformWindow);
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
