/*
 * Exercises the installer's extraction step: the checks on the shared temporary folder, the
 * numbered task folders, what ZipArchive::extractEntry writes or refuses, and how stops, cancels
 * and a destroyed thread end an extraction. The Extraction fixture aims every task at
 * scratch/dest, calls setTasks and prepare so that getProgress has totals to measure against, and
 * turns a thrown HfInstallerThreadException into a value the tests can inspect. LargeEntry builds
 * its archive with a GatedArchive, so a test can hold the worker partway through writing one large
 * entry before it cancels or destroys the thread. Several tests rewrite TMPDIR or the temporary
 * folder name for their own duration.
 */
#include "EngineTestSupport.h"
#include "tests/engine/ThreadStopChecks.h"

#include <thread>

using namespace engine_test;

namespace
{
    using Error = HfInstallerThreadException;

    // Sets an environment variable for its own lifetime. On destruction it puts back the earlier
    // value, or removes the variable if there was none.
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
        {
            // The value is copied into a string at once, because the pointer getenv returns may
            // not stay valid once setenv below has run.
            if (auto* old = std::getenv (name))
                previous = old;

            ::setenv (name, value, 1);
        }

        ~ScopedEnvironment()
        {
            if (previous)
                ::setenv (name, previous->c_str(), 1);
            else
                ::unsetenv (name);
        }

    private:
        // Only the pointer is kept, so the caller's string must outlive this object; the tests
        // pass string literals.
        const char* name;
        // Empty when the variable was not set, which makes the destructor unset it rather than
        // leave it set to an empty value.
        std::optional<std::string> previous;
    };

    struct Extraction : EngineTest
    {
        InstallationTask taskFor (std::shared_ptr<juce::ZipFile> archive)
        {
            return InstallationTask (std::move (archive), (scratch / "dest").getFullPathName(), true, false);
        }

        // Prepares the thread for the task, so that getProgress tells what was counted.
        void prepareFor (const InstallationTask& task)
        {
            // prepare runs after setTasks, so the totals that getProgress divides by come from
            // this task alone.
            thread->setTasks ({ task });
            thread->prepare();
        }

        // Runs one extraction and returns the exception it threw. When nothing is thrown it
        // returns an error of type None, so a test that expects ExtractionFailed fails with a
        // readable message.
        Error extractionError (const InstallationTask& task, int index)
        {
            try
            {
                thread->extractFiles (task, index);
            }
            catch (const Error& e)
            {
                return e;
            }

            return Error (Error::None, "nothing was thrown");
        }
    };
}

// With TMPDIR set to "/", the folder path is "/" followed by the name. The empty name and "abcd"
// (path "/abcd", five characters) are refused, while "abcde" gives "/abcde", six characters, and
// is accepted.
TEST_F (Extraction, TheTemporaryFolderNeedsANameAndAPathOfSixCharacters)
{
    ScopedEnvironment tmp ("TMPDIR", "/");

    struct Case { const char* name; bool accepted; };
    const Case cases[] = { { "", false }, { "abcd", false }, { "abcde", true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Replaces the application's folder name only for this loop pass.
        ScopedHookValue name (TestApplication::get().temporaryFolderName, c.name);

        if (c.accepted)
        {
            EXPECT_EQ (HfInstallerThread::getTemporaryFolder().getFullPathName(), "/" + juce::String (c.name));
            continue;
        }

        try
        {
            HfInstallerThread::getTemporaryFolder();
            ADD_FAILURE() << "accepted";
        }
        catch (const Error& e)
        {
            EXPECT_EQ (e.type, Error::InvalidTemporaryFolder);
            // A refused name produces an error with an empty message.
            EXPECT_TRUE (e.getMessage().isEmpty());
        }
    }
}

TEST_F (Extraction, TaskFoldersAreNumberedBelowTheTemporaryFolder)
{
    // The root is the system temp directory's child named after this process, and task n gets a
    // folder named "file-n" below it.
    const auto root = HfInstallerThread::getTemporaryFolder();

    EXPECT_EQ (root, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (temporaryFolderName()));
    EXPECT_EQ (HfInstallerThread::getTaskTemporaryFolder (0), root.getChildFile ("file-0"));
    EXPECT_EQ (HfInstallerThread::getTaskTemporaryFolder (10), root.getChildFile ("file-10"));
}

TEST_F (Extraction, ATemporaryFolderThatOthersCouldHaveMadeOrCanChangeIsRefused)
{
    const auto root = temporaryRoot();
    const auto elsewhere = scratch / "elsewhere";
    elsewhere.createDirectory();
    auto task = taskFor (ZipWriter().file ("a.txt", "text").open());

    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool needsRoot;
    };

    // The two "can be written by other users" cases show that 0770 (writable by the group) is
    // refused just as 0777 is. The expected message must contain each case's what text.
    const std::vector<Case> cases {
        { "symbolic link", [&] { elsewhere.createSymbolicLink (root, true); }, false },
        { "belongs to another user", [&] { ::mkdir (root.getFullPathName().toRawUTF8(), 0700);
                                           EXPECT_EQ (::chown (root.getFullPathName().toRawUTF8(), 65534, 65534), 0); }, true },
        { "can be written by other users", [&] { ::mkdir (root.getFullPathName().toRawUTF8(), 0700);
                                                 ::chmod (root.getFullPathName().toRawUTF8(), 0777); }, false },
        { "can be written by other users", [&] { ::mkdir (root.getFullPathName().toRawUTF8(), 0700);
                                                 ::chmod (root.getFullPathName().toRawUTF8(), 0770); }, false },
        { "is not a folder", [&] { root.replaceWithText ("x"); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Changing a folder's owner to 65534 needs root, so that case is skipped for any other
        // user.
        if (c.needsRoot && ::geteuid() != 0)
            continue;

        // Whatever the previous case left at the root is removed first, so each case starts from
        // nothing.
        root.deleteRecursively();
        c.make();

        auto e = extractionError (task, 0);
        EXPECT_EQ (e.type, Error::InvalidTemporaryFolder);
        EXPECT_TRUE (e.getMessage().contains (root.getFullPathName())) << e.getMessage();
        EXPECT_TRUE (e.getMessage().contains (c.what)) << e.getMessage();

        // The run's clean-up asks for the folder too, and must not delete through it.
        EXPECT_THROW (HfInstallerThread::getTemporaryFolder(), Error);
        // The folder behind the symbolic link stays empty, which shows that neither extraction nor
        // cleanup reached through the link.
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        // Removes the link, file or empty folder this case made, before the next case builds its
        // own.
        root.deleteFile();
    }

    // One that an earlier run of this user made is used.
    root.deleteRecursively();
    ::mkdir (root.getFullPathName().toRawUTF8(), 0755);
    // A 0755 folder owned by this user passes the checks, so readable by others is allowed and
    // only writable by others is refused.
    EXPECT_NO_THROW (thread->extractFiles (task, 0));
    EXPECT_EQ (readText (root.getChildFile ("file-0/a.txt")), "text");
}

TEST_F (Extraction, ExtractsIntoAFreshTaskFolderAndCountsEveryEntry)
{
    auto task = taskFor (ZipWriter()
                             .file ("top.txt", "top")
                             .folder ("empty/")
                             .file ("sub/inner.bin", bytes (5000))
                             .file ("stored.txt", "stored", false)
                             .open());
    prepareFor (task);
    // 3 + 5000 + 6 = 5009 bytes; the folder entry "empty/" adds nothing to the total.
    EXPECT_EQ (thread->getTotalBytes(), 3 + 5000 + 6);

    const auto folder = HfInstallerThread::getTaskTemporaryFolder (2);
    // The root is deleted so that extractFiles has to create it, and the next lines check that it
    // is created with mode 0700.
    temporaryRoot().deleteRecursively();
    thread->extractFiles (task, 2);

    // The temporary folder is made private to this user.
    struct stat info {};
    ASSERT_EQ (::stat (temporaryRoot().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // What an earlier run left in the task folder goes before the entries come again.
    folder.getChildFile ("stale/left-over.txt").create();
    folder.getChildFile ("top.txt").replaceWithText ("changed");
    // Preparing again resets the counters, so the second run can reach a progress of 1.0 once
    // more.
    prepareFor (task);
    thread->extractFiles (task, 2);

    EXPECT_FALSE (folder.getChildFile ("stale").exists());
    EXPECT_EQ (readText (folder.getChildFile ("top.txt")), "top");
    EXPECT_TRUE (folder.getChildFile ("empty").isDirectory());
    EXPECT_EQ (folder.getChildFile ("sub/inner.bin").getSize(), 5000);
    EXPECT_EQ (readText (folder.getChildFile ("stored.txt")), "stored");
    EXPECT_DOUBLE_EQ (thread->getProgress(), 1.0);
}

TEST_F (Extraction, ACancelBeforeTheFirstEntryExtractsNothing)
{
    auto task = taskFor (ZipWriter().file ("a.txt", "text").open());
    // A cancel request made before extraction begins makes extractFiles return without throwing
    // and without writing a.txt.
    thread->setState (HfInstallerThread::CancelRequested);

    EXPECT_NO_THROW (thread->extractFiles (task, 0));
    EXPECT_FALSE (HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("a.txt").exists());
}

TEST_F (Extraction, AStopBetweenTheChunksOfAnEntryRemovesWhatItWroteAndIsNoFailure)
{
    // Chunks of 256 KiB: one entry of five, one that fits in one and is never stopped.
    struct Case
    {
        size_t size;
        int stopAtCall;
        bool stopped;
        int calls;
    };

    // Chunks are 256 KiB. 1 MiB + 1 byte makes five chunks (four full ones and one byte), and the
    // callback stops the entry on its second call. Exactly 256 KiB fits in a single chunk, so the
    // callback is never called (0 calls), even though it would stop at the first.
    const Case cases[] = { { 1024 * 1024 + 1, 2, true, 2 }, { 256 * 1024, 1, false, 0 } };
    const auto folder = scratch / "target";

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.size);
        const auto content = incompressibleBytes (c.size, 11);
        auto archive = ZipWriter().file ("Vistrel.aex", content).open();
        int calls = 0;

        auto outcome = ZipArchive::extractEntry (*archive, 0, folder, ZipArchive::getEntryCrc32 (archive, 0),
                                                 [&] { return ++calls >= c.stopAtCall; });

        EXPECT_EQ (outcome.wasStopped(), c.stopped);
        EXPECT_FALSE (outcome.failed()) << outcome.getErrorMessage();
        EXPECT_EQ (calls, c.calls);

        juce::MemoryBlock written;
        // The file exists only after a complete extraction; a stopped one removes what it had
        // written.
        EXPECT_EQ (folder.getChildFile ("Vistrel.aex").loadFileAsData (written), ! c.stopped);
        EXPECT_TRUE (c.stopped || written == content);
    }
}

namespace
{
// One large entry of incompressible data, sixteen chunks, held a quarter of the way in.
struct LargeEntry : Extraction
{
    // 4 MiB is sixteen 256 KiB chunks; random bytes keep the deflated data close to that size.
    static constexpr juce::int64 size = 4 * 1024 * 1024;
    ZipWriter writer = std::move (ZipWriter().file ("Vistrel.aex", incompressibleBytes ((size_t) size, 12)));
    // Declared after writer, so the writer is fully built before GatedArchive reads its offsets.
    GatedArchive gated { writer };

    juce::File partialFile() const { return HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("Vistrel.aex"); }

    void startHeldInTheEntry()
    {
        // The gate is a quarter of the way into the entry's stored data, so several chunks have
        // already been written when the worker stops there.
        gated.stream->closeAt (gated.inEntry (0, size / 4));
        ASSERT_TRUE (startUntilHeld ({ taskFor (gated.archive) }, gated));
        // A non-empty partial file shows that the worker is held inside the entry and not at its
        // header.
        ASSERT_GT (partialFile().getSize(), 0) << "not in the middle of the entry";
    }
};
}

TEST_F (LargeEntry, DestroyingTheThreadInTheMiddleOfAnEntryStopsItAtTheNextChunkAndLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE (startHeldInTheEntry());

    // Once the destructor has asked the worker to exit, the gate lets it go and closes again
    // further into the same entry: a worker that went on to the entry's end would be held
    // there past the destructor's wait.
    auto* running = thread.get();
    // Spins for up to 10 seconds until the destructor asks the worker to exit, then moves the gate
    // three quarters of the way in. A worker that ignored the exit request would be held at that
    // point.
    std::thread opener ([&]
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! running->threadShouldExit() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        gated.stream->moveGateTo (gated.inEntry (0, size * 3 / 4));
    });
    // The destruction has to finish without forcing the worker to end, and the join must come
    // after it because the opener waits for that exit request.
    thread_stop::expectDestroyedWithoutForcedEnd (thread);
    opener.join();

    // Nothing is left behind: neither the temporary root nor the destination.
    EXPECT_FALSE (temporaryRoot().exists());
    EXPECT_FALSE ((scratch / "dest").exists());
}

TEST_F (LargeEntry, ACancelInTheMiddleOfAnEntryStopsItAndInstallsNothing)
{
    ASSERT_NO_FATAL_FAILURE (startHeldInTheEntry());
    // The cancel is made while the worker is held, then the gate opens so the worker sees the
    // cancel at its next chunk.
    thread->cancel();
    gated.stream->release();
    ASSERT_NO_FATAL_FAILURE (waitForEnd());

    // A cancelled run ends as Failed with no error recorded, and its progress drops back to 0.
    EXPECT_EQ (thread->getState(), HfInstallerThread::Failed);
    EXPECT_EQ (thread->getLastError().type, Error::None);
    EXPECT_EQ (thread->getProgress(), 0.0);
    EXPECT_FALSE ((scratch / "dest").exists());
    EXPECT_FALSE (temporaryRoot().exists());
}

TEST_F (Extraction, EntriesThatWouldLeaveTheTargetFolderWriteNothingOutsideIt)
{
    const auto outside = scratch / "outside.txt";
    // The names cover a relative escape, an absolute path, an escape through a subfolder, and a
    // climb two levels up.
    const juce::String names[] = { "../outside.txt", outside.getFullPathName(), "a/../../outside.txt", "../../outside.txt" };
    const auto folder = HfInstallerThread::getTaskTemporaryFolder (0);

    for (auto& name : names)
    {
        SCOPED_TRACE (name);
        auto task = taskFor (ZipWriter().file ("fine.txt", "fine").file (name, "escaped").open());
        prepareFor (task);

        auto e = extractionError (task, 0);

        EXPECT_EQ (e.type, Error::ExtractionFailed);
        EXPECT_EQ (e.index, 1);
        // The expected text matches exactly, including the two spaces before "[Detail]".
        EXPECT_EQ (e.getMessage(), "Entry " + name + " is outside the target directory  [Detail]: Could not uncompress Entry : "
                                       + name + " into : " + folder.getFullPathName());
        EXPECT_FALSE (outside.exists());
        EXPECT_FALSE (temporaryRoot().getChildFile ("outside.txt").exists());
        // "fine" (4 bytes) is extracted and "escaped" (7 bytes) is counted in the total but never
        // written: 4 / 11.
        EXPECT_DOUBLE_EQ (thread->getProgress(), 4.0 / (4.0 + 7.0));
    }
}

TEST_F (Extraction, SymbolicLinkEntriesAreRefused)
{
    // The link's target text is only entry data; the entry must be refused before any link is
    // made.
    auto task = taskFor (ZipWriter().symlink ("link", "/etc/passwd").open());

    auto e = extractionError (task, 0);

    EXPECT_EQ (e.type, Error::ExtractionFailed);
    EXPECT_TRUE (e.getMessage().startsWith ("Entry link is a symbolic link")) << e.getMessage();
    EXPECT_FALSE (HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("link").isSymbolicLink());
}

// What lies beyond the link keeps what it held: a file of the entry's name is neither
// deleted nor written, and a folder entry creates nothing there.
TEST_F (Extraction, AnEntryWhosePathLeadsThroughALinkInTheTargetFolderChangesNothingThroughIt)
{
    struct Case
    {
        // Made inside the target folder and pointing at the outside folder.
        const char* link;         // in the target folder, to a folder outside it
        const char* entry;
        const char* outsideFile;  // what the outside folder holds, relative to it
    };

    const Case cases[] = {
        { "sub", "sub/Vistrel.aex", "Vistrel.aex" },
        { "a/sub", "a/sub/deeper/Vistrel.aex", "deeper/Vistrel.aex" },
        { "sub", "sub/new folder/", "Vistrel.aex" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        const auto folder = scratch / "target", outside = scratch / "outside";
        folder.deleteRecursively();
        outside.deleteRecursively();
        ASSERT_TRUE (outside.getChildFile (c.outsideFile).getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (outside.getChildFile (c.outsideFile).replaceWithText ("outside's own"));
        ASSERT_TRUE (folder.getChildFile (c.link).getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile (c.link), true));

        auto archive = ZipWriter().file (c.entry, "through the link").open();
        // The empty callback means the extraction is never asked to stop, so the failure comes
        // from the link check.
        auto outcome = ZipArchive::extractEntry (*archive, 0, folder, ZipArchive::getEntryCrc32 (archive, 0), {});

        EXPECT_TRUE (outcome.failed());
        EXPECT_FALSE (outcome.wasStopped());
        EXPECT_EQ (outcome.getErrorMessage(), "Parent directory leads through symlink for target file: "
                                                  + folder.getChildFile (c.entry).getFullPathName());

        const auto outsideFiles = outside.findChildFiles (juce::File::findFilesAndDirectories, true);
        // A nested outsideFile gives one folder and one file (2 entries), otherwise just the file
        // (1); any more means something was created through the link.
        EXPECT_EQ (outsideFiles.size(), juce::String (c.outsideFile).containsChar ('/') ? 2 : 1) << "created through the link";
        EXPECT_EQ (readText (outside.getChildFile (c.outsideFile)), juce::String ("outside's own")) << "changed through the link";
    }
}

TEST_F (Extraction, AnEntryThatDoesNotComeOutAsStoredFailsAndIsNotCounted)
{
    const auto content = bytes (20000, 7);
    const auto realCrc = (juce::uint32) crc32 (0, static_cast<const Bytef*> (content.getData()), (uInt) content.getSize());

    struct Case
    {
        const char* what;
        ZipWriter::Entry entry;
        const char* expected;
    };

    // The CRC cases flip the lowest and the highest bit. A declared size of 30000 claims more than
    // the 20000 bytes the data holds, and 10000 claims fewer.
    const std::vector<Case> cases {
        { "stored, wrong CRC-32", { "data.bin", content, false, realCrc ^ 1u, {}, 0 }, "does not match its CRC-32" },
        { "deflated, wrong CRC-32", { "data.bin", content, true, realCrc ^ 0x80000000u, {}, 0 }, "does not match its CRC-32" },
        { "shorter than stored", { "data.bin", content, true, {}, 30000u, 0 }, "wrong size" },
        { "longer than stored", { "data.bin", content, false, {}, 10000u, 0 }, "wrong size" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto task = taskFor (ZipWriter().file ("good.txt", "good").add (c.entry).open());
        prepareFor (task);

        auto e = extractionError (task, 0);
        const auto target = HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("data.bin");

        EXPECT_EQ (e.type, Error::ExtractionFailed);
        EXPECT_EQ (e.index, 1);
        EXPECT_TRUE (e.getMessage().contains (c.expected)) << e.getMessage();
        EXPECT_TRUE (e.getMessage().contains (target.getFullPathName())) << e.getMessage();
        EXPECT_TRUE (e.getMessage().endsWith ("  [Detail]: Could not uncompress Entry : data.bin into : "
                                              + target.getParentDirectory().getFullPathName()));
        EXPECT_FALSE (target.exists());
        // Only the 4 bytes of good.txt count as done; the total comes from the thread itself.
        EXPECT_DOUBLE_EQ (thread->getProgress(), 4.0 / (double) thread->getTotalBytes());
    }
}

TEST_F (Extraction, AFullVolumeFailsTheExtraction)
{
    temporaryRoot().deleteRecursively();
    // A 64 KiB tmpfs is mounted over the temporary root with mode 0700, too small for the 200 KiB
    // of incompressible data.
    ScopedTmpfs volume (temporaryRoot(), 64 * 1024, "0700");
    // Skips the test when this process cannot mount the volume.
    HF_REQUIRE_TMPFS (volume);

    const auto incompressible = incompressibleBytes (200 * 1024, 3);
    auto task = taskFor (ZipWriter().file ("small.txt", "small").file ("big.bin", incompressible).open());
    prepareFor (task);

    auto e = extractionError (task, 0);

    EXPECT_EQ (e.type, Error::ExtractionFailed);
    EXPECT_EQ (e.index, 1);
    EXPECT_TRUE (e.getMessage().startsWith ("Failed to write to target file: ")) << e.getMessage();
    EXPECT_TRUE (e.getMessage().contains ("No space left on device")) << e.getMessage();
    EXPECT_FALSE (HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("big.bin").exists());
    // small.txt's 5 bytes are the only ones counted as done.
    EXPECT_DOUBLE_EQ (thread->getProgress(), 5.0 / (double) thread->getTotalBytes());
}

TEST_F (Extraction, AnArchiveOpenedElsewhereHasNoChecksumsButStillExtracts)
{
    juce::ZipFile::Builder builder;
    // Built with JUCE's own builder at compression level 9, so the archive has not been through
    // ZipArchive::open.
    builder.addEntry (new juce::MemoryInputStream (bytes (1000), true), 9, "a.bin", juce::Time::getCurrentTime());
    juce::MemoryOutputStream zipped;
    builder.writeToStream (zipped, nullptr);

    auto plain = std::make_shared<juce::ZipFile> (new juce::MemoryInputStream (zipped.getMemoryBlock(), true), true);
    auto opened = ZipArchive::open (zipped.getMemoryBlock());
    const auto block = bytes (1000);

    // A plainly opened archive gives no CRC-32, ZipArchive::open gives the real one, and an index
    // past the last entry gives none.
    EXPECT_FALSE (ZipArchive::getEntryCrc32 (plain, 0).has_value());
    EXPECT_EQ (ZipArchive::getEntryCrc32 (opened, 0),
               std::optional<juce::uint32> ((juce::uint32) crc32 (0, static_cast<const Bytef*> (block.getData()), 1000)));
    EXPECT_FALSE (ZipArchive::getEntryCrc32 (opened, 1).has_value());

    // Even without a CRC-32 to check against, extraction still writes the entry's content.
    thread->extractFiles (taskFor (plain), 0);
    EXPECT_EQ (HfInstallerThread::getTaskTemporaryFolder (0).getChildFile ("a.bin").loadFileAsString(),
               juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 1000));
}
