// SPDX-License-Identifier: MIT
// The Windows form of xdg-open-recorder.sh: registered as the program the
// shell opens web addresses with, it opens nothing and appends one record per
// call to the file named by %QUORVANE_OPENER_RECORD%, in the same format: the
// number of arguments, then each argument (UTF-8), every field followed by a
// NUL. It exits with %QUORVANE_OPENER_STATUS% (0 when unset).

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The shell starts this program with the command line "<program>" "<target>",
// the target put between the quotes as it is. Split as a C run-time would,
// the target would lose its own quotes; taken from the raw line it is exact.
std::wstring targetOf(const std::wstring &line)
{
    std::wstring::size_type at = 0;
    if (!line.empty() && line[0] == L'"')
        at = line.find(L'"', 1) + 1;
    else
        at = line.find(L' ');
    at = line.find(L'"', at);
    const std::wstring::size_type end = line.rfind(L'"');
    if (at == std::wstring::npos || end == std::wstring::npos || end <= at)
        return {};
    return line.substr(at + 1, end - at - 1);
}

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain()
{
    const wchar_t *record = _wgetenv(L"QUORVANE_OPENER_RECORD");
    if (!record)
        return 2;
    std::string fields = "1";
    fields += '\0';
    fields += utf8(targetOf(GetCommandLineW()));
    fields += '\0';
    // The whole record in one append, so that calls at the same time do not mix.
    HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(file, fields.data(), DWORD(fields.size()), &written, nullptr);
    CloseHandle(file);
    const wchar_t *status = _wgetenv(L"QUORVANE_OPENER_STATUS");
    return status ? _wtoi(status) : 0;
}
