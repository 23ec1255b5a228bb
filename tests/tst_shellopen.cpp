// SPDX-License-Identifier: MIT
#include "MessageLog.h"
#include "OpenerStandIn.h"
#include "os/ShellOpen.h"

#include <QTest>

#ifndef _WIN32
#include <sys/wait.h>

#include <cerrno>
#endif

class TestShellOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void targetArrivesUnchanged_data();
    void targetArrivesUnchanged();
    void failingOpenerIsIgnored();
    void missingOpenerIsIgnored();
};

void TestShellOpen::targetArrivesUnchanged_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("https address") << "https://github.com/torvalds/linux";
    QTest::newRow("address with a query")
        << "https://git.postgresql.org/gitweb/?p=postgresql.git;a=tree";
    QTest::newRow("empty target") << "";
    QTest::newRow("blanks") << " https://example.org/a b  ";
    QTest::newRow("quotes") << "https://example.org/\"it's\"";
    QTest::newRow("semicolon") << "https://example.org/; touch opened-by-a-shell";
    QTest::newRow("command substitution") << "$(touch opened-by-a-shell)`id`";
    QTest::newRow("leading dash") << "-https://example.org/";
    QTest::newRow("glob and redirection") << "* > out < in | cat &";
    QTest::newRow("not ASCII") << QString::fromUtf8("https://example.org/\u00fcber/\u4f8b");
}

void TestShellOpen::targetArrivesUnchanged()
{
    QFETCH(QString, target);
    const OpenerStandIn opener;

    ShellOpen(target);

#ifdef _WIN32
    // The Windows shell hands web addresses to their handler. Anything else
    // it takes for a file, finds none by that name and opens nothing; it
    // says so before ShellExecuteW returns, so a web address opened after it
    // is the only call there is.
    if (!target.startsWith(QLatin1String("https://"))) {
        ShellOpen(QStringLiteral("https://example.org/after"));
        QTRY_COMPARE(opener.calls().size(), 1);
        QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://example.org/after"}});
        QVERIFY(!QFile::exists(QStringLiteral("opened-by-a-shell")));
        return;
    }
#endif
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{target.toUtf8()}});
    QVERIFY(!QFile::exists(QStringLiteral("opened-by-a-shell")));
}

void TestShellOpen::failingOpenerIsIgnored()
{
    const OpenerStandIn opener(OpenerStandIn::Records, 4);
    MessageLog messages;

    ShellOpen(QStringLiteral("https://github.com/git/git"));

    QTRY_COMPARE(opener.calls().size(), 1);
    QVERIFY(messages.requests.isEmpty());
#ifndef _WIN32
    // The opener runs on its own: nothing is left for this process to reap.
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
#endif
}

void TestShellOpen::missingOpenerIsIgnored()
{
    const OpenerStandIn opener(OpenerStandIn::Missing);
    MessageLog messages;

    ShellOpen(QStringLiteral("https://github.com/git/git"));

    QVERIFY(messages.requests.isEmpty());
    QVERIFY(opener.calls().isEmpty());
#ifndef _WIN32
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
#endif
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
