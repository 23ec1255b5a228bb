// SPDX-License-Identifier: MIT
#include "MessageLog.h"
#include "OpenerStandIn.h"
#include "os/ShellOpen.h"

#include <QRegularExpression>
#include <QTest>

#ifndef _WIN32
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

namespace {

// While it lives, this process takes in the processes its children leave
// behind, as init would: an opener started detached then ends as a child of
// this process, which sees its exit status.
class Adoption
{
public:
    Adoption()
    {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
            qFatal("cannot take in the processes left behind");
    }
    ~Adoption() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    Adoption(const Adoption &) = delete;
    Adoption &operator=(const Adoption &) = delete;

    // The exit status of every process that ended as this one's child, in the
    // order they ended, once none is left; -1 for one ended by a signal.
    static QList<int> exitStatuses()
    {
        QList<int> statuses;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(-1, &status, 0);
            if (ended == -1 && errno == EINTR)
                continue;
            if (ended == -1)
                return statuses;
            statuses.append(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
    }
};

} // namespace
#endif

class TestShellOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        MessageDialog::setFailOnUnexpected(true);
    }

    void targetArrivesUnchanged_data();
    void targetArrivesUnchanged();
    void failingOpenerIsIgnored();
    void openerThatCannotStartIsIgnored();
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
#ifndef _WIN32
    const Adoption adoption;
#endif

    ShellOpen(QStringLiteral("https://github.com/git/git"));

#ifndef _WIN32
    // The opener ran on its own, left to itself: the one process there was
    // ended with the opener's failure, which nobody here had waited for.
    QCOMPARE(Adoption::exitStatuses(), QList<int> {4});
#endif
    QTRY_COMPARE(opener.calls().size(), 1);
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {{"https://github.com/git/git"}});
    QVERIFY(messages.requests.isEmpty());
}

void TestShellOpen::openerThatCannotStartIsIgnored()
{
    const OpenerStandIn opener(OpenerStandIn::CannotStart);
    MessageLog messages;
#ifndef _WIN32
    const Adoption adoption;
#endif

    ShellOpen(QStringLiteral("https://github.com/git/git"));

#ifndef _WIN32
    // One process was started for the opener, and ended without running it.
    const QList<int> statuses = Adoption::exitStatuses();
    QCOMPARE(statuses.size(), 1);
    QVERIFY(statuses.first() != 0);
#endif
    QVERIFY(messages.requests.isEmpty());
    QCOMPARE(opener.finishedCalls(), OpenerStandIn::Calls {});
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
