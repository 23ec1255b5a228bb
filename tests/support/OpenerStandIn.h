// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>

#endif

// Stands in for the desktop's opener while it lives, so that nothing is ever
// opened: each call's arguments are recorded, byte for byte, and the stand-in
// exits with the given status. On Linux it is xdg-open-recorder.sh, first on
// PATH as xdg-open; on Windows opener_recorder.exe, registered as the program
// that opens https and http addresses. The program starts it detached, so
// tests wait for calls.
class OpenerStandIn
{
public:
    // CannotStart: the opener is there but fails to start, as one missing
    // altogether does, yet the attempt to start it can be seen.
    enum Kind { Records, CannotStart };
    // Each call's arguments.
    using Calls = QList<QList<QByteArray>>;

    explicit OpenerStandIn(Kind kind = Records, int exitStatus = 0)
    {
        if (!dir.isValid())
            qFatal(
                "cannot make a folder for the stand-in opener: %s", qPrintable(dir.errorString()));
        qputenv("QUORVANE_OPENER_RECORD", QDir::toNativeSeparators(recordFile()).toUtf8());
        qputenv("QUORVANE_OPENER_STATUS", QByteArray::number(exitStatus));
#ifdef _WIN32
        // Otherwise the addresses' handler is a program that is not there.
        const QString program = kind == Records ? QStringLiteral(QUORVANE_OPENER_RECORDER)
                                                : dir.filePath(QStringLiteral("missing.exe"));
        const QString command
            = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1String("\" \"%1\"");
        for (const wchar_t *scheme : {L"https", L"http"})
            registerHandler(scheme, command);
#else
        // A stand-in that cannot be put in place stops the test program, rather
        // than let the real xdg-open further along PATH open a browser, or the
        // current folder land on PATH.
        const QString opener = dir.filePath(QStringLiteral("xdg-open"));
        // Otherwise the opener is a script whose interpreter is not there:
        // starting it fails as starting a missing program does.
        QFile unstartable(opener);
        const bool inPlace = kind == Records
            ? QFile::copy(QStringLiteral(QUORVANE_OPENER_RECORDER), opener)
            : unstartable.open(QIODevice::WriteOnly)
                && unstartable.write("#!/nonexistent/quorvane-opener\n") > 0;
        unstartable.close();
        if (!inPlace
            || !QFile::setPermissions(
                opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            qFatal("cannot put the stand-in opener in place as %s", qPrintable(opener));
        }
        // Nothing else on PATH can open anything when the opener cannot.
        savedPath = qgetenv("PATH");
        qputenv(
            "PATH", kind == Records ? dir.path().toUtf8() + ':' + savedPath : dir.path().toUtf8());
#endif
    }
    ~OpenerStandIn()
    {
        // A stand-in still at work writes into the folder as it goes away:
        // a test that has seen the record it waited for may end while the
        // stand-in is still tidying its part of it.
        if (!QTest::qWaitFor([this] { return !running(); }))
            qWarning("OpenerStandIn: a stand-in opener was still at work as the test ended");
#ifdef _WIN32
        // Latest first, as the machine's key may have been set after the user's.
        for (auto saved = savedHandlers.crbegin(); saved != savedHandlers.crend(); ++saved)
            restore(*saved);
#else
        qputenv("PATH", savedPath);
#endif
        qunsetenv("QUORVANE_OPENER_RECORD");
        qunsetenv("QUORVANE_OPENER_STATUS");
    }
    OpenerStandIn(const OpenerStandIn &) = delete;
    OpenerStandIn &operator=(const OpenerStandIn &) = delete;

    // A target as the stand-in receives it. Wine from 10.0 on trims the blanks
    // at an address's ends before it starts the address's handler, where wine
    // 8.0 handed them on; on Linux the target arrives as the program passed it.
    static QByteArray asReceived(const QByteArray &target)
    {
#ifdef _WIN32
        using WineVersion = const char *(*)();
        // Through void (*)(), the type GCC takes as any function's.
        const auto wineVersion = reinterpret_cast<WineVersion>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
        if (wineVersion && std::atoi(wineVersion()) >= 10)
            return target.trimmed();
#endif
        return target;
    }

    // The arguments of every whole call recorded so far, oldest first.
    Calls calls() const
    {
        QFile record(recordFile());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> fields = record.readAll().split('\0');
        fields.removeLast(); // every field ends with a NUL
        Calls result;
        for (qsizetype at = 0; at < fields.size();) {
            const qsizetype count = fields[at].toLongLong();
            result.append(fields.mid(at + 1, count));
            at += 1 + count;
        }
        return result;
    }

    // The calls once every stand-in started so far has finished: a call made
    // after the one a test waited for would show here too. A stand-in that
    // does not finish shows as a call of its own, which no test expects.
    Calls finishedCalls() const
    {
        const bool finished = QTest::qWaitFor([this] { return !running(); });
        Calls result = calls();
        if (!finished)
            result.append({QByteArray("(a stand-in still running)")});
        return result;
    }

private:
    QString recordFile() const
    {
        return dir.filePath(QStringLiteral("opener.record"));
    }

    // Whether a stand-in is still at work.
    bool running() const
    {
#ifdef _WIN32
        HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry {};
        entry.dwSize = sizeof entry;
        bool found = false;
        for (BOOL more = Process32FirstW(processes, &entry); more && !found;
             more = Process32NextW(processes, &entry)) {
            found = _wcsicmp(entry.szExeFile, L"opener_recorder.exe") == 0;
        }
        CloseHandle(processes);
        return found;
#else
        // The shell runs the stand-in with its path among its arguments.
        const QByteArray standIn = dir.filePath(QStringLiteral("xdg-open")).toUtf8();
        const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString &process : processes) {
            QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(process));
            if (arguments.open(QIODevice::ReadOnly)
                && arguments.readAll().split('\0').contains(standIn)) {
                return true;
            }
        }
        return false;
#endif
    }

#ifdef _WIN32
    // The command the shell runs for scheme's addresses becomes command: the
    // user's own setting, as on Windows, and, where the registry's merged view
    // does not show the user's classes (as under wine), the machine's. (On
    // Windows proper a choice the user made in the settings would come first;
    // these tests run under wine.) A stand-in that cannot be put in place
    // stops the test program, rather than let a real browser open.
    void registerHandler(const wchar_t *scheme, const QString &command)
    {
        const std::wstring key = std::wstring(scheme) + L"\\shell\\open\\command";
        const std::wstring userKey = L"Software\\Classes\\" + key;
        savedHandlers.append(save(HKEY_CURRENT_USER, userKey));
        write(HKEY_CURRENT_USER, userKey, command);
        if (shown(HKEY_CLASSES_ROOT, key) != command) {
            savedHandlers.append(save(HKEY_CLASSES_ROOT, key));
            write(HKEY_CLASSES_ROOT, key, command);
        }
    }

    // A registry value as it was, with the outermost key that was not there.
    struct Saved
    {
        HKEY root;
        std::wstring key;
        bool existed = false;
        DWORD type = REG_NONE;
        QByteArray bytes;
        std::wstring created;
    };

    static Saved save(HKEY root, const std::wstring &key)
    {
        Saved saved;
        saved.root = root;
        saved.key = key;
        DWORD size = 0;
        const DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
        if (RegGetValueW(root, key.c_str(), nullptr, flags, &saved.type, nullptr, &size)
            == ERROR_SUCCESS) {
            saved.bytes.resize(size);
            saved.existed = RegGetValueW(root, key.c_str(), nullptr, flags, &saved.type,
                                saved.bytes.data(), &size)
                == ERROR_SUCCESS;
            saved.bytes.truncate(size);
        }
        for (size_t at = key.find(L'\\');; at = key.find(L'\\', at + 1)) {
            const std::wstring part = key.substr(0, at);
            HKEY opened = nullptr;
            if (RegOpenKeyExW(root, part.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
                saved.created = part;
                break;
            }
            RegCloseKey(opened);
            if (at == std::wstring::npos)
                break;
        }
        return saved;
    }

    // The command the registry shows for key, or nothing.
    static QString shown(HKEY root, const std::wstring &key)
    {
        const Saved value = save(root, key);
        if (!value.existed || value.type != REG_SZ)
            return {};
        return QString::fromWCharArray(reinterpret_cast<const wchar_t *>(value.bytes.constData()));
    }

    static void write(HKEY root, const std::wstring &key, const QString &value)
    {
        if (RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, value.utf16(),
                DWORD((value.size() + 1) * sizeof(wchar_t)))
            != ERROR_SUCCESS) {
            qFatal("cannot register the stand-in opener as %ls's handler", key.c_str());
        }
    }

    static void restore(const Saved &saved)
    {
        if (!saved.created.empty()) {
            RegDeleteTreeW(saved.root, saved.created.c_str());
        } else if (saved.existed) {
            RegSetKeyValueW(saved.root, saved.key.c_str(), nullptr, saved.type,
                saved.bytes.constData(), DWORD(saved.bytes.size()));
        } else {
            RegDeleteKeyValueW(saved.root, saved.key.c_str(), nullptr);
        }
    }

    QList<Saved> savedHandlers;
#else
    QByteArray savedPath;
#endif
    QTemporaryDir dir;
};
