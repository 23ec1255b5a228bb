// SPDX-License-Identifier: MIT
#include "MessageLog.h"
#include "OffscreenWarnings.h"
#include "vcl/Exception.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TForm.h"
#include "vcl/TLabel.h"
#include "vcl/WaylandPlatform.h"

#include "ui_MisspeltHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>
#include <new>
#include <stdexcept>

// What a handler may take in place of the int an event passes.
struct Distance
{
    int pixels;
};

namespace {

// Has the handler the window definition meant, not the one it names.
class FormWithHandler : public TForm
{
    Q_OBJECT

public:
    int moves = 0;
    QObject *movedSender = nullptr;
    TShiftState movedShift;
    QPoint movedTo;

public Q_SLOTS:
    void Label1Click(QObject *Sender) { Q_UNUSED(Sender); }
    // TShiftState is not the name of its metatype, QFlags<TShiftStateFlag>.
    void Label1MouseMove(QObject *Sender, TShiftState Shift, int X, int Y)
    {
        ++moves;
        movedSender = Sender;
        movedShift = Shift;
        movedTo = QPoint(X, Y);
    }
    void Label1Measure(QObject *Sender, Distance Length)
    {
        Q_UNUSED(Sender)
        Q_UNUSED(Length)
    }
};

// A window made from that definition, as the program makes its own.
class FormFromMisspeltDefinition : public FormWithHandler
{
public:
    FormFromMisspeltDefinition() { definition.setupUi(this); }

private:
    Ui::MisspeltHandler definition;
};

// A window that runs out of memory as it is made.
class FormOutOfMemory : public TForm
{
public:
    FormOutOfMemory() { throw std::bad_alloc(); }
};

template<typename Form>
bool createFormCatching()
{
    Form *form = nullptr;
    try {
        Application->CreateForm(form);
    } catch (...) {
        return false;
    }
    return form == nullptr;
}

} // namespace

class TestVcl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dropOffscreenPlatformWarnings(); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MessageDialog::setFailOnUnexpected(true);
    }

    void handlerExceptionIsShown_data();
    void handlerExceptionIsShown();
    void queuedAnswersComeFirst();
    void boxIsOverTheActiveWindow();
    void codeSettingTheIndexRaisesNoChange();
    void misspeltHandlerFailsTheWindow();
    void windowThatCannotBeMadeEndsTheRun_data();
    void windowThatCannotBeMadeEndsTheRun();
    void handlerBoundByNameIsCalled();
    void handlerOfOtherTypesFailsTheBinding();
    void autoSizeFollowsTheText();
    void handlerOfAFormGoneIsUnbound();
    void centredPlacement_data();
    void centredPlacement();
    void expectedFrame_data();
    void expectedFrame();
    void waylandPlatformNames_data();
    void waylandPlatformNames();
};

void TestVcl::queuedAnswersComeFirst()
{
    MessageLog messages;
    MessageDialog::setNextAnswer(QMessageBox::No);
    MessageDialog::setNextAnswer(QMessageBox::Retry);
    const MessageDialog::Request question {QStringLiteral("Question"), QStringLiteral("Go on?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Retry};

    QCOMPARE(MessageDialog::show(question), QMessageBox::No);
    QCOMPARE(MessageDialog::show(question), QMessageBox::Retry);
    QVERIFY(messages.requests.isEmpty());
    // With the answers used up, the observer has the next box: the log
    // answers with the first button.
    QCOMPARE(MessageDialog::show(question), QMessageBox::Yes);
    QCOMPARE(messages.requests.size(), 1);
    QCOMPARE(messages.requests.first().text, QStringLiteral("Go on?"));
}

void TestVcl::boxIsOverTheActiveWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Owner"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A real box this time, closed as a person would once it is there.
    MessageDialog::setFailOnUnexpected(false);
    QWidget *owner = nullptr;
    QString shownText;
    QTimer lookForBox;
    connect(&lookForBox, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        lookForBox.stop();
        owner = box->parentWidget();
        shownText = box->text();
        box->button(QMessageBox::Close)->click();
    });
    lookForBox.start(0);

    const QMessageBox::StandardButton answer = MessageDialog::show({QStringLiteral("Error"),
        QStringLiteral("Style 'Gold' not found"), QMessageBox::Critical, QMessageBox::Close});

    QCOMPARE(answer, QMessageBox::Close);
    QCOMPARE(shownText, QStringLiteral("Style 'Gold' not found"));
    QCOMPARE(owner, &window);
}

void TestVcl::handlerExceptionIsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("program error") << 0 << "Catalogue is broken.";
    QTest::newRow("message with full stop") << 1 << "Already ends.";
    QTest::newRow("standard exception") << 2 << "bad thing.";
    QTest::newRow("anything else") << 3 << "Unknown exception.";
}

void TestVcl::handlerExceptionIsShown()
{
    QFETCH(int, kind);
    QFETCH(QString, text);

    TComboBox chooser;
    chooser.addItems({"One", "Two"});
    int handled = 0;
    chooser.OnChange.bind([&](QObject *) {
        ++handled;
        switch (kind) {
        case 0:
            throw Exception(QStringLiteral("Catalogue is broken"));
        case 1:
            throw Exception(QStringLiteral("Already ends."));
        case 2:
            throw std::runtime_error("bad thing");
        default:
            throw 42;
        }
    });
    MessageLog messages;

    // The user picks an item with the keyboard; the exception must not leave
    // the event, and the program goes on.
    QTest::keyClick(&chooser, Qt::Key_Down);
    QTest::keyClick(&chooser, Qt::Key_Up);

    QCOMPARE(handled, 2);
    QCOMPARE(messages.requests.size(), 2);
    // Each in a box of its own, captioned with the program's name: this
    // executable's, tst_vcl.
    for (const MessageDialog::Request &shown : std::as_const(messages.requests)) {
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.caption, QStringLiteral("tst_vcl"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(chooser.ItemIndex(), 0);
}

void TestVcl::codeSettingTheIndexRaisesNoChange()
{
    TComboBox chooser;
    chooser.addItems({"One", "Two", "Three"});
    int changes = 0;
    chooser.OnChange.bind([&](QObject *) { ++changes; });

    chooser.setItemIndex(2);
    QCOMPARE(chooser.ItemIndex(), 2);
    QCOMPARE(changes, 0);

    QTest::keyClick(&chooser, Qt::Key_Up);
    QCOMPARE(chooser.ItemIndex(), 1);
    QCOMPARE(changes, 1);
}

void TestVcl::misspeltHandlerFailsTheWindow()
{
    FormWithHandler form;
    Ui::MisspeltHandler definition;
    try {
        definition.setupUi(&form);
        QFAIL("a window definition naming a missing handler was applied");
    } catch (const Exception &error) {
        QCOMPARE(error.Message(),
            QStringLiteral("FormWithHandler has no method Label1Clik(QObject*) to handle an event "
                           "of Label1"));
    }
}

void TestVcl::windowThatCannotBeMadeEndsTheRun_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("text");

    QTest::newRow("misspelt handler")
        << false
        << "FormWithHandler has no method Label1Clik(QObject*) to handle an event of Label1.";
    QTest::newRow("out of memory")
        << true << QString::fromLocal8Bit(std::bad_alloc().what()) + QLatin1Char('.');
}

void TestVcl::windowThatCannotBeMadeEndsTheRun()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, text);
    MessageLog messages;

    // The error is shown where it stops the making, and no window is made.
    const bool caught = outOfMemory ? createFormCatching<FormOutOfMemory>()
                                    : createFormCatching<FormFromMisspeltDefinition>();
    QVERIFY2(caught, "the error left the window's making, or a window was made");

    QCOMPARE(messages.requests.size(), 1);
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.caption, QStringLiteral("tst_vcl"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The program ends there, a failure.
    QCOMPARE(Application->Run(), 1);
    QCOMPARE(messages.requests.size(), 1);
}

void TestVcl::handlerBoundByNameIsCalled()
{
    FormWithHandler form;
    TLabel *label = new TLabel(&form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setOnMouseMove(QStringLiteral("Label1MouseMove"));

    label->OnMouseMove(label, ssShift | ssLeft, 3, 4);

    QCOMPARE(form.moves, 1);
    QCOMPARE(form.movedSender, label);
    QCOMPARE(form.movedShift, ssShift | ssLeft);
    QCOMPARE(form.movedTo, QPoint(3, 4));
}

void TestVcl::handlerOfOtherTypesFailsTheBinding()
{
    FormWithHandler form;
    TLabel *label = new TLabel(&form);
    label->setObjectName(QStringLiteral("Label1"));
    // Found by its name and parameter list, but it takes a Distance where the
    // event passes an int: a call would hand it the wrong object.
    Event<int> measured("(QObject*,Distance)");
    try {
        measured.bindByName(label, QStringLiteral("Label1Measure"));
        QFAIL("a handler taking other types than its event passes was bound");
    } catch (const Exception &error) {
        QCOMPARE(error.Message(),
            QStringLiteral("FormWithHandler has no method Label1Measure(QObject*,Distance) to "
                           "handle an event of Label1: its parameter 2 is Distance where the "
                           "event passes int"));
    }
    QVERIFY(!measured.isBound());
}

void TestVcl::centredPlacement_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("client");

    const QSize window(1103, 648);
    const QMargins frame(4, 30, 4, 4);
    // The window and its frame fit: centred in the free area.
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << frame
                             << QRect(QPoint(404 + 4, 199 + 30), window);
    QTest::newRow("no frame yet") << QRect(0, 0, 1920, 1080) << QMargins()
                                  << QRect(QPoint(408, 216), window);
    // A panel along the top and one along the left leave an offset area.
    QTest::newRow("panels top and left")
        << QRect(64, 32, 1856, 1048) << frame << QRect(QPoint(64 + 372 + 4, 32 + 183 + 30), window);
    // Shrunk to fit, frame and all.
    QTest::newRow("1280x720 at scale 1.25, panel at the bottom")
        << QRect(0, 0, 1024, 540) << frame << QRect(4, 30, 1016, 506);
    // KWin 5.27 on Wayland: nothing reported, room left for its 37 px bar.
    QTest::newRow("1024x600, room for a title bar")
        << QRect(0, 0, 1024, 600) << QMargins(0, 40, 0, 0) << QRect(0, 40, 1024, 560);
    QTest::newRow("narrow, tall") << QRect(0, 0, 800, 1200) << frame
                                  << QRect(4, 30 + (1200 - 682) / 2, 792, 648);
    // Smaller than the window's minimum: the minimum holds and the frame's
    // top-left corner stays on the screen.
    QTest::newRow("smaller than the minimum")
        << QRect(10, 20, 640, 180) << frame << QRect(10 + 4, 20 + 30, 731, 200);
}

void TestVcl::centredPlacement()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, client);
    const QSize minimum(731, 200);

    const QRect placed = TForm::centredPlacement(QSize(1103, 648), minimum, frame, available);

    QCOMPARE(placed, client);
    const QRect outer = placed.marginsAdded(frame);
    QVERIFY(available.contains(outer.topLeft()));
    if (available.width() >= minimum.width() + frame.left() + frame.right()
        && available.height() >= minimum.height() + frame.top() + frame.bottom()) {
        QVERIFY2(available.contains(outer), "the frame stays inside the free area");
    }
}

void TestVcl::expectedFrame_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QMargins>("reported");
    QTest::addColumn<QMargins>("expected");

    const QMargins drawnByQt(0, 30, 0, 0);
    const QMargins roomForATitleBar(0, 40, 0, 0);
    QTest::newRow("X11, frame not known yet") << "xcb" << QMargins() << QMargins();
    QTest::newRow("X11, framed") << "xcb" << QMargins(4, 30, 4, 4) << QMargins(4, 30, 4, 4);
    QTest::newRow("Windows") << "windows" << QMargins(8, 31, 8, 8) << QMargins(8, 31, 8, 8);
    QTest::newRow("Wayland, title bar drawn by the compositor")
        << "wayland" << QMargins() << roomForATitleBar;
    QTest::newRow("Wayland through EGL") << "wayland-egl" << QMargins() << roomForATitleBar;
    QTest::newRow("Wayland, title bar drawn by Qt") << "wayland" << drawnByQt << drawnByQt;
}

void TestVcl::expectedFrame()
{
    QFETCH(QString, platform);
    QFETCH(QMargins, reported);
    QFETCH(QMargins, expected);

    QCOMPARE(TForm::expectedFrame(reported, platform), expected);
}

void TestVcl::autoSizeFollowsTheText()
{
    const QString longer = QStringLiteral("Link: https://example.org/a/much/longer/address");
    // A label given the longer text from the start, as the window is built.
    QWidget window;
    TLabel fresh(&window);
    fresh.setAutoSize(true);
    fresh.setCaption(longer);
    TLabel changed(&window);
    changed.setCaption(QStringLiteral("Link"));
    changed.setAutoSize(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize shortSize = changed.size();

    changed.setCaption(longer);
    QVERIFY(changed.width() > shortSize.width());
    QCOMPARE(changed.size(), fresh.size());
}

void TestVcl::handlerOfAFormGoneIsUnbound()
{
    auto *form = new FormWithHandler;
    QPointer<TLabel> label = new TLabel(form);
    label->setObjectName(QStringLiteral("Label1"));
    label->setOnMouseMove(QStringLiteral("Label1MouseMove"));
    label->setOnClick(QStringLiteral("Label1Click"));
    QVERIFY(label->OnMouseMove.isBound());
    // The label outlives the form it was bound on.
    label->setParent(nullptr);
    const std::unique_ptr<TLabel> kept(label.data());
    delete form;

    QVERIFY(!label->OnMouseMove.isBound());
    QVERIFY(!label->OnClick.isBound());
    // Raised all the same, it calls nothing and throws nothing.
    label->OnMouseMove(label, ssLeft, 1, 2);
    label->Click();
}

void TestVcl::waylandPlatformNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wayland");

    // QT_QPA_PLATFORM names Qt's Wayland platform by any of its plugins' keys.
    QTest::newRow("wayland") << "wayland" << true;
    QTest::newRow("wayland-egl") << "wayland-egl" << true;
    QTest::newRow("wayland-xcomposite-egl") << "wayland-xcomposite-egl" << true;
    QTest::newRow("wayland-xcomposite-glx") << "wayland-xcomposite-glx" << true;
    QTest::newRow("wayland-brcm") << "wayland-brcm" << true;
    QTest::newRow("xcb") << "xcb" << false;
    QTest::newRow("offscreen") << "offscreen" << false;
    QTest::newRow("windows") << "windows" << false;
    QTest::newRow("a name that begins alike") << "waylandish" << false;
    QTest::newRow("no name") << "" << false;
}

void TestVcl::waylandPlatformNames()
{
    QFETCH(QString, name);
    QFETCH(bool, wayland);

    QCOMPARE(isWaylandPlatform(name), wayland);
}

QTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
