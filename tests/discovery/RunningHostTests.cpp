#include "discovery/AfterEffectsDiscovery.h"
#include "tests/support/DiscoveryFixtures.h"

#include <gtest/gtest.h>

using namespace testing_support;

// One test: the check looks at every process of the machine, so the cases must not run
// beside each other. Under Wine each Windows process has its .exe name as its Linux name,
// so the Windows run of this test is seen by the Linux suites' checks too (the wizard's
// refuses Install): scripts/test.sh runs the two builds' tests one after the other.
TEST (RunningHost, CountsAProcessNamedAfterFxExeInAnyLetterCaseAndNoOther)
{
    TemporaryFolder temp;
    ASSERT_FALSE (isAfterEffectsRunning()) << "After Effects runs on this machine already";

    // The names beyond ASCII are listed as they are, in UTF-8: a full-width A (U+FF21),
    // which code page 1252 would give as "A", and an A with grave (U+00C0), which it would
    // give as the one byte 0xC0.
    for (const std::string name : { "AfterFX.exe.old", "AfterFX", "xAfterFX.exe", "AfterFX.ex",
                                    "\xef\xbc\xa1" "fterFX.exe", "\xc3\x80" "fterFX.exe" })
    {
        SCOPED_TRACE (name);
        RunningProgram other (temp.folder, juce::String::fromUTF8 (name.c_str()));
        ASSERT_TRUE (other.started());
        EXPECT_TRUE (other.waitUntilListed()) << "not listed under its own name";
        EXPECT_FALSE (isAfterEffectsRunning());
    }

    for (const char* name : { "AfterFX.exe", "afterfx.EXE" })
    {
        SCOPED_TRACE (name);
        ASSERT_FALSE (isAfterEffectsRunning());
        RunningProgram host (temp.folder, name);
        ASSERT_TRUE (host.started());
        ASSERT_TRUE (host.waitUntilListed());
        EXPECT_TRUE (isAfterEffectsRunning());
    }

    EXPECT_FALSE (isAfterEffectsRunning());
}
