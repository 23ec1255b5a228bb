// SPDX-License-Identifier: MIT
#include "MessageLog.h"
#include "vcl/Exception.h"
#include "vcl/TApplication.h"
#include "vcl/TComboBox.h"
#include "vcl/TForm.h"
#include "vcl/TLabel.h"

#include "ui_MisspeltHandler.h"

#include <QTest>

#include <stdexcept>

namespace {

// Has the handler the window definition meant, not the one it names.
class FormWithHandler : public TForm
{
    Q_OBJECT

public Q_SLOTS:
    void Label1Click(QObject *Sender) { Q_UNUSED(Sender); }
};

} // namespace

class TestVcl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlerExceptionIsShown_data();
    void handlerExceptionIsShown();
    void codeSettingTheIndexRaisesNoChange();
    void misspeltHandlerFailsTheWindow();
};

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
    const MessageDialog::Request &shown = messages.requests.first();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.caption, Application->Title());
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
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

QTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
