#include "platform/ProcessList.h"
#include "platform/Utf16Text.h"

#include "platform/win32/WindowsHeaders.h"
#include <tlhelp32.h>

// The process snapshot, walked with the UTF-16 calls: the narrow ones give each name in
// the ANSI code page, which maps a letter it lacks to a look-alike ("ＡfterFX.exe" would
// come back as "AfterFX.exe").
namespace platform
{
    std::vector<std::string> getRunningProcessNames()
    {
        std::vector<std::string> names;

        auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPPROCESS, 0);

        if (snapshot == INVALID_HANDLE_VALUE)
            return names;

        PROCESSENTRY32W entry {};
        static_assert (sizeof (entry.szExeFile[0]) == 2, "the UTF-16 entry");
        entry.dwSize = sizeof (entry);

        for (auto more = Process32FirstW (snapshot, &entry); more; more = Process32NextW (snapshot, &entry))
        {
            // The name ends at its null, or at the end of the array for a bad entry.
            names.push_back (textFromUtf16 (entry.szExeFile, sizeof (entry.szExeFile)).toStdString());
        }

        CloseHandle (snapshot);
        return names;
    }
}
