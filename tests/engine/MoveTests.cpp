/*
 * Tests how HfInstallerThread::moveFromTemporaryFolder moves extracted files from task temporary
 * folder 0 into a task's destination, and what HfInstallerThread::needsPrivileges reports for a
 * destination. Each test builds an archive with ZipWriter and extracts it into folder 0 with
 * extractFiles, which must run before the move. It then checks where files landed, what stayed in
 * the task folder, and the thrown error's type and message. Some tests put the destination on a
 * small tmpfs to force a copy across volumes. A ScriptedFileSystem fixes the answers to rename and
 * copy calls and records the order of calls the move makes.
 */
#include "EngineTestSupport.h"
#include "tests/engine/ThreadStopChecks.h"
#include "tests/support/ScriptedFileSystem.h"

using namespace engine_test;

namespace
{
    using Error = HfInstallerThreadException;

    struct Move : EngineTest
    {
        // Not const: the tmpfs tests point it into their small volume before extracting.
        juce::File destination = scratch / "plugins/Hollowfen/Vistrel";

        // The archive is only moved in here, so each call needs a freshly opened archive;
        // overwrite is the third argument and defaults to replacing existing targets.
        InstallationTask taskFor (std::shared_ptr<juce::ZipFile> archive, bool overwrite = true)
        {
            return InstallationTask (std::move (archive), destination.getFullPathName(), overwrite, false);
        }

        // Extracts the task into task folder 0, as the run does before it moves.
        InstallationTask extracted (ZipWriter& writer, bool overwrite = true)
        {
            // Opening the writer anew for each call lets a test extract a second archive into the
            // same folder 0.
            auto task = taskFor (writer.open(), overwrite);
            // Folder index 0 here must match the 0 that moveFromTemporaryFolder and taskFolder
            // use.
            thread->extractFiles (task, 0);
            return task;
        }

        // Returns the caught HfInstallerThreadException; exceptions of other types pass out to the
        // test. A move that throws nothing yields type None with a message that appears in the
        // failed expectation.
        Error moveError (const InstallationTask& task)
        {
            try
            {
                // Passing true as the last argument instead makes the call throw
                // HfPrivilegedOperationsException and leave the destination untouched, as
                // ADestinationThatNeedsPrivilegesIsNotTouched checks.
                thread->moveFromTemporaryFolder (task, 0, false);
            }
            catch (const Error& e)
            {
                return e;
            }

            return Error (Error::None, "nothing was thrown");
        }

        juce::File taskFolder() const { return HfInstallerThread::getTaskTemporaryFolder (0); }

        // Content of the plug-in already installed, 20000 bytes, so a test can tell it from the
        // new one byte for byte.
        const juce::MemoryBlock old = bytes (20000, 4);

        // The old plug-in at the destination.
        juce::File oldPlugin (const juce::MemoryBlock& content)
        {
            const auto plugin = destination.getChildFile ("Vistrel.aex");
            // The destination may not exist yet, so its folder is made before writing.
            plugin.getParentDirectory().createDirectory();
            plugin.replaceWithData (content.getData(), content.getSize());
            return plugin;
        }

        void expectOnlyThePlugin (const juce::MemoryBlock& content)
        {
            juce::MemoryBlock kept;
            EXPECT_TRUE (destination.getChildFile ("Vistrel.aex").loadFileAsData (kept));
            EXPECT_TRUE (kept == content) << "not the plug-in expected";
            // Counts every entry directly in the destination, so a leftover copy beside the
            // plug-in fails the check even when the plug-in itself is right.
            EXPECT_EQ (destination.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
                << "a copy was left beside it";
        }
    };
}

TEST_F (Move, MovesEveryFileToItsPlaceCreatingTheDestinationButNoEmptyFolders)
{
    ZipWriter writer;
    // The archive holds one file at the top, one two folders deep, and one empty folder.
    writer.file ("top.txt", "top").file ("sub/deep/inner.txt", "inner").folder ("empty/");
    auto task = extracted (writer);

    thread->moveFromTemporaryFolder (task, 0, false);

    EXPECT_EQ (readText (destination.getChildFile ("top.txt")), "top");
    EXPECT_EQ (readText (destination.getChildFile ("sub/deep/inner.txt")), "inner");
    // Only folders that a moved file needs are created, so the empty folder is not recreated.
    EXPECT_FALSE (destination.getChildFile ("empty").exists());
    // Only files are counted: folders left behind in the task folder do not fail this.
    EXPECT_TRUE (taskFolder().findChildFiles (juce::File::findFiles, true).isEmpty());
}

TEST_F (Move, AMissingDestinationIsCreatedEvenWithNoFileToMove)
{
    ZipWriter writer;
    writer.folder ("only-a-folder/");
    // The archive yields no file to move, yet the destination folder must still exist afterwards.
    thread->moveFromTemporaryFolder (extracted (writer), 0, false);

    EXPECT_TRUE (destination.isDirectory());
}

TEST_F (Move, ExistingTargetsAreReplacedOnlyWhenOverwriting)
{
    // Each pass rebuilds the destination from scratch so the first pass leaves nothing for the
    // second.
    for (bool overwrite : { false, true })
    {
        SCOPED_TRACE (overwrite);
        destination.deleteRecursively();
        destination.getChildFile ("plugin.aex").create();
        destination.getChildFile ("plugin.aex").replaceWithText ("old");
        // A folder named like a possible target, used by the non-overwriting pass.
        destination.getChildFile ("folder.aex").createDirectory();

        ZipWriter writer;
        writer.file ("plugin.aex", "new");
        auto task = extracted (writer, overwrite);

        // Overwriting: the new file replaces the old one and leaves the task folder.
        if (overwrite)
        {
            thread->moveFromTemporaryFolder (task, 0, false);
            EXPECT_EQ (readText (destination.getChildFile ("plugin.aex")), "new");
            EXPECT_FALSE (taskFolder().getChildFile ("plugin.aex").exists());
        }
        else
        {
            // A folder at a target's path is no error either when existing targets stay.
            ZipWriter both;
            // Re-extracting into folder 0 replaces the first task with one whose archive also
            // targets the folder's path.
            both.file ("plugin.aex", "new").file ("folder.aex", "new");
            task = extracted (both, false);
            thread->moveFromTemporaryFolder (task, 0, false);

            EXPECT_EQ (readText (destination.getChildFile ("plugin.aex")), "old");
            EXPECT_TRUE (destination.getChildFile ("folder.aex").isDirectory());
            // A file that is not moved stays in the task folder.
            EXPECT_EQ (readText (taskFolder().getChildFile ("plugin.aex")), "new");
        }
    }
}

TEST_F (Move, AFolderStandingAtATargetFailsTheMoveWhenOverwriting)
{
    // Creating the nested file makes plugin.aex a folder with content.
    destination.getChildFile ("plugin.aex/keep.txt").create();
    ZipWriter writer;
    writer.file ("plugin.aex", "new");
    auto task = extracted (writer);

    auto e = moveError (task);

    // The task overwrites by default, so the move tries to remove the folder at the target and
    // throws DeleteFailed. Both the folder's content and the new file are kept.
    EXPECT_EQ (e.type, Error::DeleteFailed);
    EXPECT_EQ (e.getMessage(), "Detail: Could not delete this file: " + destination.getChildFile ("plugin.aex").getFullPathName());
    EXPECT_TRUE (destination.getChildFile ("plugin.aex/keep.txt").existsAsFile());
    EXPECT_TRUE (taskFolder().getChildFile ("plugin.aex").existsAsFile());
}

TEST_F (Move, FoldersThatCannotBeCreatedFailTheMove)
{
    // A file stands where the destination's parent should be.
    const auto blocked = scratch / "plugins";
    // With a file at "plugins", the destination's parent cannot be a folder, so creating the
    // destination fails first.
    blocked.replaceWithText ("a file");
    ZipWriter writer;
    writer.file ("a.txt", "a");
    auto e = moveError (extracted (writer));

    EXPECT_EQ (e.type, Error::CreateDirectoryFailed);
    EXPECT_EQ (e.getMessage(), "Detail: Could not create directory:: " + destination.getFullPathName());

    // A file stands on the way to a target's folder.
    blocked.deleteFile();
    // "sub" is a file, so "sub/deeper" cannot be created below it.
    destination.getChildFile ("sub").create();
    ZipWriter nested;
    nested.file ("sub/deeper/b.txt", "b");
    e = moveError (extracted (nested));

    EXPECT_EQ (e.type, Error::CreateDirectoryFailed);
    EXPECT_EQ (e.getMessage(), "Detail: Could not create directory: " + destination.getChildFile ("sub/deeper").getFullPathName());
}

TEST_F (Move, AMoveThatFailsHalfWayKeepsTheFilesMovedBeforeIt)
{
    // A 64 KiB volume: 8000 + 8000 bytes fit, the 200 KiB file does not.
    ScopedTmpfs volume (scratch / "small", 64 * 1024);
    HF_REQUIRE_TMPFS (volume);
    destination = scratch / "small/Vistrel";

    // Incompressible, so the archive cannot shrink it and the failure comes from the copy, not
    // from extraction.
    const auto tooBig = incompressibleBytes (200 * 1024, 5);
    ZipWriter writer;
    writer.file ("a.bin", bytes (8000, 1)).file ("b.bin", bytes (8000, 2)).file ("c.bin", tooBig);
    auto task = extracted (writer);

    // The task folder and the destination lie on different volumes: the move copies.
    auto e = moveError (task);

    EXPECT_EQ (e.type, Error::MoveFailed);
    EXPECT_EQ (e.getMessage(), "Detail: Could not move this file : " + taskFolder().getChildFile ("c.bin").getFullPathName()
                                   + " into : " + destination.getChildFile ("c.bin").getFullPathName());
    // Files moved before the failure stay in place; the failed target leaves no partial file.
    EXPECT_EQ (destination.getChildFile ("a.bin").getSize(), 8000);
    EXPECT_EQ (destination.getChildFile ("b.bin").getSize(), 8000);
    EXPECT_FALSE (destination.getChildFile ("c.bin").exists());
    // The source is still whole in the task folder.
    EXPECT_EQ (taskFolder().getChildFile ("c.bin").getSize(), 200 * 1024);
}

TEST_F (Move, AReplaceAcrossVolumesThatFailsKeepsTheOldFileByteForByte)
{
    ScopedTmpfs volume (scratch / "small", 64 * 1024);
    HF_REQUIRE_TMPFS (volume);
    destination = scratch / "small/Vistrel";
    // Writes the 20000-byte old plug-in; with it the 200 KiB new one cannot fit on the 64 KiB
    // volume.
    oldPlugin (old);

    // The new plug-in does not fit beside the old one.
    ZipWriter writer;
    writer.file ("Vistrel.aex", incompressibleBytes (200 * 1024, 6));
    auto e = moveError (extracted (writer));

    EXPECT_EQ (e.type, Error::MoveFailed);
    EXPECT_EQ (e.getMessage(), "Detail: Could not move this file : " + taskFolder().getChildFile ("Vistrel.aex").getFullPathName()
                                   + " into : " + destination.getChildFile ("Vistrel.aex").getFullPathName());
    // The old plug-in keeps its bytes and no partial copy is left beside it.
    expectOnlyThePlugin (old);
    EXPECT_EQ (taskFolder().getChildFile ("Vistrel.aex").getSize(), 200 * 1024);
}

TEST_F (Move, AFileIsPutInPlaceInOneStepAndTheTargetStaysAsItWasWhereThatFails)
{
    using Answers = std::vector<std::optional<std::uint32_t>>;
    const auto fresh = bytes (5000, 2);

    struct Case
    {
        const char* what;
        // Scripted answers, in order, to the rename and copy calls; the one-volume case passes
        // empty lists and expects success.
        Answers renames, copies;
        Error::ErrorType expected;
        // When false, nothing stands at the target before the move.
        bool oldFileStands = true;
    };

    const std::vector<Case> cases {
        { "one volume: renamed over the old file", {}, {}, Error::None },
        { "across volumes: a copy beside it, renamed over it", { platform::errorNotSameDevice }, {}, Error::None },
        { "across volumes: the copy's first name is taken", { platform::errorNotSameDevice }, { platform::errorFileExists }, Error::None },
        { "across volumes: the copy fails", { platform::errorNotSameDevice }, { 112 }, Error::MoveFailed },
        { "across volumes: the copy cannot be put in place", { platform::errorNotSameDevice, 1117 }, {}, Error::MoveFailed },
        { "the old file may not be replaced", { platform::errorAccessDenied }, {}, Error::DeleteFailed },
        { "the old file is in use", { platform::errorSharingViolation }, {}, Error::DeleteFailed },
        // Only a stop that was asked for ends a copy quietly.
        { "across volumes: the system aborts the copy", { platform::errorNotSameDevice }, { platform::errorOperationAborted }, Error::MoveFailed },
        // Nothing was to be replaced: a refusal is no file that could not be deleted.
        { "no file stood there: the move is refused", { platform::errorAccessDenied }, {}, Error::MoveFailed, false },
        { "no file stood there: the copy is refused its place", { platform::errorNotSameDevice, platform::errorAccessDenied }, {},
          Error::MoveFailed, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        destination.deleteRecursively();
        // The target is either a freshly written old plug-in or a path with nothing there.
        const auto target = c.oldFileStands ? oldPlugin (old) : destination.getChildFile ("Vistrel.aex");
        ZipWriter writer;
        writer.file ("Vistrel.aex", fresh);
        auto task = extracted (writer);
        const auto source = taskFolder().getChildFile ("Vistrel.aex");

        testing_support::ScriptedFileSystem fileSystem;
        fileSystem.renameAnswers = c.renames;
        fileSystem.copyAnswers = c.copies;
        Error e (Error::None, {});

        {
            // The scripted file system is active only around the move, so the checks below use the
            // real one.
            platform::ScopedFileSystemReplacement replacement (fileSystem);
            e = moveError (task);
        }

        const auto calls = fileSystem.getCalls();
        EXPECT_EQ (e.type, c.expected) << e.getMessage();
        // In no case is the target deleted first: a replace is done by one rename over it.
        EXPECT_TRUE (std::find (calls.begin(), calls.end(), "deleteFile " + target.getFullPathName()) == calls.end());

        // Where an old file stood, or the move succeeded, exactly one plug-in is left; otherwise
        // the destination must stay empty.
        if (c.oldFileStands || c.expected == Error::None)
            expectOnlyThePlugin (c.expected == Error::None ? fresh : old);
        else
            EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "something was left at the target";

        if (c.expected == Error::DeleteFailed)
        {
            EXPECT_EQ (e.getMessage(), "Detail: Could not delete this file: " + target.getFullPathName());
        }

        if (c.expected == Error::MoveFailed)
        {
            EXPECT_EQ (e.getMessage(), "Detail: Could not move this file : " + source.getFullPathName() + " into : " + target.getFullPathName());
        }

        if (c.expected != Error::None)
        {
            // On any failure the new file is still in the task folder.
            EXPECT_TRUE (source.existsAsFile()) << "the new file left the task folder";
        }

        // With no scripted rename answer, the move is a single renameReplacing from source to
        // target.
        if (c.renames.empty())
        {
            EXPECT_EQ (calls, (std::vector<juce::String> { "renameReplacing " + source.getFullPathName() + " " + target.getFullPathName() }));
        }
        else if (c.expected == Error::None)
        {
            // The copy: a hidden name of its own in the target's folder, made exclusively.
            ASSERT_GE (calls.size(), 4u);
            // The copy's path is taken from the end of the call list. A plain copy gives four
            // calls: rename refused, copy, rename, delete. When the first name is taken there are
            // five, with an extra copy call before these.
            const auto copy = calls[calls.size() - 3].fromLastOccurrenceOf (" ", false, false);
            EXPECT_EQ (juce::File (copy).getParentDirectory(), destination);
            EXPECT_TRUE (juce::File (copy).getFileName().startsWith (".Vistrel.aex.")) << copy;
            EXPECT_EQ (calls[calls.size() - 3], "copyToNewFile " + source.getFullPathName() + " " + copy);
            // The copy is put in place by a rename over the target, and only after that is the
            // source deleted.
            EXPECT_EQ (calls[calls.size() - 2], "renameReplacing " + copy + " " + target.getFullPathName());
            EXPECT_EQ (calls.back(), "deleteFile " + source.getFullPathName());
            EXPECT_FALSE (source.exists());
        }
    }
}

// The system itself refuses to put anything in an immutable folder. The privilege test
// looks at files only, so the run gets as far as the move.
TEST_F (Move, ARefusedMoveWhereNoFileStoodFailsTheRunAsAMoveAndKeepsTheTaskFolder)
{
    ASSERT_TRUE (destination.createDirectory().wasOk());
    // Marks the empty destination folder immutable for the test's scope.
    ScopedImmutable locked (destination);

    if (! locked.isSet())
        GTEST_SKIP() << "This process or file system cannot make a folder immutable (it needs CAP_LINUX_IMMUTABLE)";

    // Runs the whole installation rather than the move alone, so state, last error and listener
    // can be checked.
    ASSERT_NO_FATAL_FAILURE (runInstallation ({ taskFor (ZipWriter().file ("Vistrel.aex", "new").open()) }));

    const auto source = taskFolder().getChildFile ("Vistrel.aex");
    EXPECT_EQ (thread->getState(), HfInstallerThread::Failed);
    EXPECT_EQ (thread->getLastError().type, Error::MoveFailed);
    EXPECT_EQ (thread->getLastError().getMessage(), "Detail: Could not move this file : " + source.getFullPathName()
                                                        + " into : " + destination.getChildFile ("Vistrel.aex").getFullPathName());
    // The last state change the listener saw is { Failed, MovingFiles }.
    EXPECT_EQ (listener.seen.back(), (Seen { HfInstallerThread::Failed, HfInstallerThread::MovingFiles }));
    // Nothing reached the immutable folder, and the source is still in the task folder.
    EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (readText (source), "new");
}

// The thread object deleted while the worker copies across volumes: the copy stops at its
// next chunk, well before the destructor would end the worker by force.
TEST_F (Move, DestroyingTheThreadDuringACopyAcrossVolumesKeepsTheOldFileAndLeavesNoCopy)
{
    // The steps and checks live in the shared stop helpers used by other tests.
    thread_stop::expectDestroyingTheThreadMidCopyKeepsTheOldFile (thread, destination);
}

// A cancel does not stop a copy across volumes: the copy goes on to its end, so that the
// task is installed whole, and the run ends cancelled before the next task.
TEST_F (Move, ACancelDuringACopyAcrossVolumesWaitsForTheCopyAndEndsTheRunBeforeTheNextTask)
{
    auto* running = thread.get();
    // The condition handed to the held copy becomes true once cancel() has set CancelRequested.
    thread_stop::HeldCopyAcrossVolumes copy (thread, destination,
                                             [running] { return running->getState() == HfInstallerThread::CancelRequested; });

    ASSERT_NO_FATAL_FAILURE (copy.startHeld());
    thread->cancel();
    ASSERT_NO_FATAL_FAILURE (waitForEnd());

    EXPECT_EQ (thread->getState(), HfInstallerThread::Failed);
    // A cancel ends the run in Failed with no error recorded.
    EXPECT_EQ (thread->getLastError().type, Error::None) << thread->getLastError().getMessage();
    copy.expectOnlyThePlugin (copy.fresh);
    EXPECT_FALSE (copy.second.exists());
    // The copy left no second file, and the temporary root is removed after the run.
    EXPECT_FALSE (temporaryRoot().exists());
}

TEST_F (Move, ADestinationThatNeedsPrivilegesIsNotTouched)
{
    ZipWriter writer;
    writer.file ("a.txt", "a");
    auto task = extracted (writer);

    // Throws before anything is done: the destination is not created and the extracted file stays.
    EXPECT_THROW (thread->moveFromTemporaryFolder (task, 0, true), HfPrivilegedOperationsException);
    EXPECT_FALSE (destination.exists());
    EXPECT_TRUE (taskFolder().getChildFile ("a.txt").existsAsFile());
}

TEST_F (Move, PrivilegesAreNeededExactlyForReadOnlyFilesAtAnyDepth)
{
    // 0444 leaves the file readable but not writable by anyone.
    auto readOnly = [] (const juce::File& f) { ::chmod (f.getFullPathName().toRawUTF8(), 0444); };

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        bool needs;
    };

    // Read-only folders and links to read-only files outside the destination do not need
    // privileges; read-only files do, at any depth.
    const std::vector<Case> cases {
        { "missing destination", [] (const juce::File&) {}, false },
        { "writable files", [] (const juce::File& d) { d.getChildFile ("a/b/c.txt").create(); }, false },
        { "read-only file three levels down", [&] (const juce::File& d) { auto f = d.getChildFile ("a/b/c/old.aex");
                                                                          f.create(); readOnly (f); }, true },
        { "destination is a read-only file", [&] (const juce::File& d) { d.create(); readOnly (d); }, true },
        { "destination is a writable file", [] (const juce::File& d) { d.create(); }, false },
        { "only a read-only folder", [] (const juce::File& d) { d.getChildFile ("ro").createDirectory();
                                                                ::chmod (d.getChildFile ("ro").getFullPathName().toRawUTF8(), 0555); }, false },
        { "link to a read-only file", [&] (const juce::File& d) { auto f = d.getSiblingFile ("elsewhere.aex"); f.create(); readOnly (f);
                                                                  d.createDirectory(); f.createSymbolicLink (d.getChildFile ("link.aex"), true); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets its own folder, named after its description with spaces turned into
        // dashes.
        auto d = scratch / juce::String (c.what).replaceCharacter (' ', '-');
        c.make (d);
        // No archive is needed: only the destination path is examined.
        EXPECT_EQ (HfInstallerThread::needsPrivileges (InstallationTask (nullptr, d.getFullPathName(), true, true)), c.needs);
    }
}

TEST_F (Move, AnImmutableFileNeedsPrivileges)
{
    const auto file = destination.getChildFile ("locked.aex");
    file.create();
    ScopedImmutable locked (file);

    if (! locked.isSet())
        GTEST_SKIP() << "This file system or process cannot make a file immutable";

    // The task's destination is the folder holding the immutable file.
    EXPECT_TRUE (HfInstallerThread::needsPrivileges (taskFor (nullptr)));
}
