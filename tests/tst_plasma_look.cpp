// SPDX-License-Identifier: MIT
// KDE Plasma's own platform theme (plasma-integration, QT_QPA_PLATFORMTHEME
// =kde) sets the application's palette when Plasma says the colour scheme
// changed, and its style when Plasma says the widget style changed, both
// broadcast on the session bus as org.kde.KGlobalSettings.notifyChange.
// Here those broadcasts are sent as System Settings sends them, with
// dbus-send on the test's own session bus, after kdeglobals has changed; the
// window, its menu and its hint must be the same pictures as before, pixel
// for pixel. Run by plasma_look.sh, which gives the test its bus and its
// configuration folder.
#include "LookPictures.h"
#include "OffscreenWarnings.h"
#include "WindowFixture.h"
#include "vcl/TStyleManager.h"

#include <QFile>
#include <QList>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>

namespace {

// Counts the events of one type that reach one object.
class Watch : public QObject
{
public:
    Watch(QObject *watched, QEvent::Type type)
        : watched(watched)
        , type(type)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count = 0;
    // The application's window colour as each event arrived.
    QList<QColor> windowColours;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == watched && event->type() == type) {
            ++count;
            windowColours.append(QApplication::palette().color(QPalette::Window));
        }
        return false;
    }

private:
    QObject *watched;
    QEvent::Type type;
};

// A dark colour scheme as Plasma writes it into kdeglobals.
const QColor darkWindow(49, 54, 59);
const char darkScheme[] = "[Colors:Window]\n"
                          "BackgroundNormal=49,54,59\n"
                          "ForegroundNormal=252,252,252\n"
                          "[Colors:View]\n"
                          "BackgroundNormal=20,22,23\n"
                          "ForegroundNormal=252,252,252\n"
                          "[Colors:Button]\n"
                          "BackgroundNormal=42,46,50\n"
                          "ForegroundNormal=252,252,252\n"
                          "[Colors:Selection]\n"
                          "BackgroundNormal=61,174,233\n"
                          "ForegroundNormal=252,252,252\n"
                          "[Colors:Tooltip]\n"
                          "BackgroundNormal=49,54,59\n"
                          "ForegroundNormal=252,252,252\n";

bool writeKdeGlobals(const QByteArray &text)
{
    QFile file(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kdeglobals");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// What System Settings sends once it has written kdeglobals.
bool notifyChange(int type)
{
    return QProcess::execute(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                   QStringLiteral("/KGlobalSettings"),
                   QStringLiteral("org.kde.KGlobalSettings.notifyChange"),
                   QStringLiteral("int32:%1").arg(type), QStringLiteral("int32:0")})
        == 0;
}

} // namespace

class TestPlasmaLook : public QObject, protected WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        dropOffscreenPlatformWarnings();
        QCOMPARE(qgetenv("QT_QPA_PLATFORMTHEME"), QByteArray("kde"));
    }
    void init()
    {
        beginTest();
        useProgramStyle();
    }
    void cleanup() { endTest(); }

    void colourScheme();
    void widgetStyle();

private:
};

void TestPlasmaLook::colourScheme()
{
    QVERIFY(showForm());
    LookPictures before;
    takeLookPictures(form.get(), before);
    if (QTest::currentTestFailed())
        return;
    Watch paletteChanges(QCoreApplication::instance(), QEvent::ApplicationPaletteChange);

    QVERIFY(writeKdeGlobals(darkScheme));
    QVERIFY(notifyChange(0));
    // The application had Plasma's palette as the theme told it so: the sign
    // that the broadcast arrived and was acted on.
    QTRY_VERIFY(paletteChanges.windowColours.contains(darkWindow));

    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xe4, 0xe6, 0xe9));
    expectLookAsBefore(form.get(), before);
}

void TestPlasmaLook::widgetStyle()
{
    QVERIFY(showForm());
    LookPictures before;
    takeLookPictures(form.get(), before);
    if (QTest::currentTestFailed())
        return;
    const QStyle *silverStyle = QApplication::style();
    Watch styleChanges(form.get(), QEvent::StyleChange);

    // Qt's Windows style, which Qt always has, stands in for Breeze.
    QVERIFY(writeKdeGlobals("[KDE]\nwidgetStyle=Windows\n"));
    QVERIFY(notifyChange(2));
    // The theme's style and Silver's again: two changes the window was told of.
    QTRY_COMPARE(styleChanges.count, 2);
    QVERIFY(QApplication::style() != silverStyle);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    expectLookAsBefore(form.get(), before);
}

QTEST_MAIN(TestPlasmaLook)
#include "tst_plasma_look.moc"
