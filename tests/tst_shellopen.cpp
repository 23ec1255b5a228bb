// SPDX-License-Identifier: MIT
#include "MessageLog.h"
#include "OpenerStandIn.h"
#include "os/ShellOpen.h"

#include <QTest>

#include <sys/wait.h>

#include <cerrno>

using Calls = QList<QList<QByteArray>>;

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

    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.calls().first(), QList<QByteArray> {target.toUtf8()});
    QVERIFY(!QFile::exists(QStringLiteral("opened-by-a-shell")));
}

void TestShellOpen::failingOpenerIsIgnored()
{
    const OpenerStandIn opener(OpenerStandIn::Records, 4);
    MessageLog messages;

    ShellOpen(QStringLiteral("https://github.com/git/git"));

    QTRY_COMPARE(opener.calls().size(), 1);
    QVERIFY(messages.requests.isEmpty());
    // The opener runs on its own: nothing is left for this process to reap.
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void TestShellOpen::missingOpenerIsIgnored()
{
    const OpenerStandIn opener(OpenerStandIn::Missing);
    MessageLog messages;

    ShellOpen(QStringLiteral("https://github.com/git/git"));

    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
