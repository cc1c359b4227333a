// One main for every test executable: JUCE's GUI subsystem is initialised once for the
// whole run, and one application object answers the product hooks.

#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifndef _WIN32
 #include <sched.h>
 #include <sys/mount.h>
#endif

TestApplication& TestApplication::get()
{
    return *dynamic_cast<TestApplication*> (juce::JUCEApplicationBase::getInstance());
}

namespace
{
#ifndef _WIN32
    // The small volumes that tests mount are seen by this process and its children only,
    // and go with it: no other process on the machine sees them come and go. It must be
    // done before the first thread starts, as a new mount namespace is the calling
    // thread's alone. Where the process may not do it, it may not mount either.
    void usePrivateMounts()
    {
        if (::unshare (CLONE_NEWNS) == 0)
            ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }

    // No test here opens a window, but JUCE connects to an X server at start-up, and to
    // ":0.0" when DISPLAY is unset: whichever server is there (another test's, or the
    // desktop of the person running the tests) would become part of the test and could
    // end it. A display name without a colon is refused by Xlib before it connects
    // anywhere, so JUCE runs as on a machine without X.
    void useNoDisplay()
    {
        setenv ("DISPLAY", "no-display-for-unit-tests", 1);
    }
#else
    // The tests of paths, names and texts beyond ASCII tell a UTF-16 call from a narrow one
    // only where the narrow one cannot read them: in a code page other than UTF-8.
    bool runsInTheUtf8CodePage()
    {
        if (GetACP() != CP_UTF8)
            return false;

        std::fprintf (stderr, "These tests run in the ANSI code page 65001 (UTF-8), where a narrow (A) call reads\n"
                              "paths and names beyond ASCII as well as a UTF-16 (W) one: their tests would pass on\n"
                              "narrow calls. Run them in another code page (Wine: LC_ALL=C.UTF-8 gives 1252; no\n"
                              "activeCodePage UTF-8 in the test programs' manifest).\n");
        return true;
    }
#endif

    // The system temporary folder of this test process is a folder of its own: whatever
    // the code under test keeps there (the installer's temporary root among it) is seen
    // by no test that runs beside it.
    class PrivateTemporaryFolder
    {
    public:
        PrivateTemporaryFolder()
            : folder (testing_support::makeUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory), "hf-tests-"))
        {
           #ifdef _WIN32
            SetEnvironmentVariableW (L"TMP", folder.getFullPathName().toWideCharPointer());
            SetEnvironmentVariableW (L"TEMP", folder.getFullPathName().toWideCharPointer());
           #else
            setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
           #endif
        }

        ~PrivateTemporaryFolder() { folder.deleteRecursively(); }

    private:
        juce::File folder;
    };
}

int main (int argc, char** argv)
{
   #ifndef _WIN32
    usePrivateMounts();
    useNoDisplay();
   #else
    if (runsInTheUtf8CodePage())
        return 1;
   #endif

    ::testing::InitGoogleTest (&argc, argv);

    PrivateTemporaryFolder temporaryFolder;
    juce::ScopedJuceInitialiser_GUI juce;
    TestApplication application;

    return RUN_ALL_TESTS();
}
