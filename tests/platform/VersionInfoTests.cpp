/*
 * Tests the version-information reader along two paths. The file path is getFileVersionInfoSize,
 * then getFileVersionInfo into a buffer of that size, then verQueryValue on that buffer. The
 * in-memory path is findVersionResource, versionBlockSize, makeVersionBlock, then verQueryValue.
 * Images come from the pe writer, either whole, truncated, byte-damaged or swapped for paths that
 * are not regular files. They are written to a temporary folder or kept in memory. The helpers
 * queryFile and productVersionOfImage run each chain and turn a failing step into nullopt.
 * productVersionOfImage also checks that any answer lies inside the block it built.
 */
#include "platform/VersionInfo.h"
#include "platform/posix/VersionInfoPe.h"
#include "tests/support/DiscoveryFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::TemporaryFolder;
using testing_support::endsWithin;
using testing_support::makeNamedPipe;
using testing_support::writeFile;

namespace
{
    // The key path under the string table of language-code-page block 040904b0; both query helpers
    // default to it.
    constexpr const char* productVersionPath = "\\StringFileInfo\\040904b0\\ProductVersion";

    // Reads four bytes as a little-endian 32-bit value, so bytes BD 04 EF FE give 0xFEEF04BD. The
    // caller must ensure that offset + 4 does not exceed the size.
    std::uint32_t at32 (const pe::Bytes& b, size_t offset)
    {
        return std::uint32_t (b[offset]) | std::uint32_t (b[offset + 1]) << 8
             | std::uint32_t (b[offset + 2]) << 16 | std::uint32_t (b[offset + 3]) << 24;
    }

    // What the three calls give for a sub-block of a file: nullopt when any of them fails.
    std::optional<std::string> queryFile (const juce::File& file, const char* subBlock = productVersionPath)
    {
        const auto path = file.getFullPathName().toStdString();
        // Starts nonzero so that the check below proves the size call writes zero into the handle.
        std::uint32_t handle = 1234;
        const auto size = platform::getFileVersionInfoSize (path.c_str(), &handle);

        // A zero size means the file gave no version information, and the chain stops before
        // allocating.
        if (size == 0)
            return std::nullopt;

        EXPECT_EQ (handle, 0u);
        // The buffer is exactly the size the first call reported, as the copy call expects.
        std::vector<char> block (size);

        if (! platform::getFileVersionInfo (path.c_str(), 0, size, block.data()))
            return std::nullopt;

        void* value = nullptr;
        std::uint32_t length = 0;

        if (! platform::verQueryValue (block.data(), subBlock, &value, &length))
            return std::nullopt;

        // The length is taken as reported, so the returned text keeps its terminating null when
        // the length counts it.
        return std::string (static_cast<const char*> (value), length);
    }

    // The same over an image held in memory: the product version text (without its
    // null), or nullopt.
    std::optional<std::string> productVersionOfImage (const std::uint8_t* data, size_t size,
                                                      const char* subBlock = productVersionPath)
    {
        // MemorySource wraps the pointer and byte count, so a shortened length makes the parser
        // see a truncated image.
        const auto resource = platform::pe::findVersionResource (platform::pe::MemorySource (data, size));
        if (! resource)
            return std::nullopt;

        // The block is sized by versionBlockSize from the resource's byte count; makeVersionBlock
        // fills it, and all queries run on it.
        const auto blockSize = platform::pe::versionBlockSize (resource->size());
        std::vector<std::uint8_t> block (blockSize);

        if (! platform::pe::makeVersionBlock (*resource, blockSize, block.data()))
            return std::nullopt;

        void* value = nullptr;
        std::uint32_t length = 0;

        if (! platform::verQueryValue (block.data(), subBlock, &value, &length))
            return std::nullopt;

        // Whatever the image held, the answer lies inside the block.
        const auto* v = static_cast<const std::uint8_t*> (value);
        // These bounds checks apply to every query in every test, so a damaged image that leads
        // the parser outside its block fails here.
        EXPECT_GE (v, block.data());
        EXPECT_LE (v + length, block.data() + block.size());

        // Strips one trailing null: length 6 over "1.3.2\0" gives "1.3.2". A zero length or an
        // unterminated value is returned unchanged, so callers expect texts without the null.
        if (length == 0 || v[length - 1] != 0)
            return std::string (reinterpret_cast<const char*> (v), length);

        return std::string (reinterpret_cast<const char*> (v), length - 1);
    }

    // Runs the in-memory chain over a whole image.
    std::optional<std::string> productVersionOfImage (const pe::Bytes& image)
    {
        return productVersionOfImage (image.data(), image.size());
    }

    // A plug-in file of version 1.3.2 in a folder of the test's own.
    struct PluginFile
    {
        // Declared first, because members initialise in declaration order and file and path are
        // derived from the folder.
        TemporaryFolder temp;
        juce::File file = temp.folder.getChildFile ("plugin.aex");
        std::string path = file.getFullPathName().toStdString();

        // The file lives until the object goes, when temp's destructor deletes the folder.
        PluginFile() { writeFile (file, pe::pluginWithProductVersion ("1.3.2")); }
    };

    // Where the version resource's bytes begin in an image that the writer made.
    size_t versionDataOffset (const pe::Bytes& image)
    {
        // The found offset points at the node's 16-bit length word, six bytes before its UTF-16
        // key. Callers read that word as the node's length.
        return testing_support::versionNodeAt (image, "VS_VERSION_INFO");
    }
}

// Covers both image formats and the conversion of UTF-16 texts to UTF-8, including a surrogate
// pair and an empty version.
TEST (VersionInfo, ReadsTheProductVersionOfPe32AndPe32PlusImagesAsUtf8)
{
    TemporaryFolder temp;

    // is64Bit selects a PE32+ image when true and a PE32 image when false.
    struct Case { std::string version; bool is64Bit; };
    const Case cases[] = {
        { "1.3.2", true },
        { "1.3.2", false },
        { "2.0.0b7", false },
        { "1.3.2 \xCE\xB2", true },               // U+03B2, two bytes of UTF-8
        { "\xE2\x82\xAC 4.1", false },            // U+20AC, three bytes
        { "5 \xF0\x9F\x98\x80", true },           // U+1F600: a surrogate pair in UTF-16
        { "", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.version + (c.is64Bit ? " PE32+" : " PE32"));
        // Every case rewrites the same file, so each read sees only that case's image.
        const auto file = temp.folder.getChildFile ("plugin.aex");
        writeFile (file, pe::pluginWithProductVersion (c.version, c.is64Bit));

        // The length counts the terminating null, as the narrow Windows call reports it.
        EXPECT_EQ (queryFile (file), std::optional<std::string> (c.version + '\0'));
    }
}

// One buffer filled by a single copy answers many queries, including the root and the translation
// table.
TEST (VersionInfo, AnswersTheOtherSubBlocksOfTheSameBuffer)
{
    const PluginFile plugin;
    const auto& path = plugin.path;
    // A null handle pointer is accepted by the size call.
    const auto size = platform::getFileVersionInfoSize (path.c_str(), nullptr);
    std::vector<char> block (size);
    ASSERT_TRUE (platform::getFileVersionInfo (path.c_str(), 0, size, block.data()));

    void* value = nullptr;
    std::uint32_t length = 0;

    // The root: VS_FIXEDFILEINFO, 52 bytes starting with its signature.
    ASSERT_TRUE (platform::verQueryValue (block.data(), "\\", &value, &length));
    EXPECT_EQ (length, 52u);
    // Copies the first four bytes of the value so that at32 can read the signature.
    EXPECT_EQ (at32 (pe::Bytes (static_cast<std::uint8_t*> (value), static_cast<std::uint8_t*> (value) + 4), 0), 0xFEEF04BDu);

    ASSERT_TRUE (platform::verQueryValue (block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ (length, 4u);
    // The stored bytes 09 04 B0 04 read as 0x04B00409: language 0x0409 first, then code page
    // 0x04B0, matching the block name 040904b0.
    EXPECT_EQ (at32 (pe::Bytes (static_cast<std::uint8_t*> (value), static_cast<std::uint8_t*> (value) + 4), 0), 0x04B00409u);

    // Two texts of one buffer stay valid side by side; keys compare without regard to case.
    void* company = nullptr;
    void* product = nullptr;
    // A null length pointer is accepted when only the value is wanted.
    ASSERT_TRUE (platform::verQueryValue (block.data(), "\\StringFileInfo\\040904b0\\CompanyName", &company, nullptr));
    ASSERT_TRUE (platform::verQueryValue (block.data(), "\\stringfileinfo\\040904B0\\PRODUCTVERSION", &product, &length));
    EXPECT_STREQ (static_cast<const char*> (company), "Hollowfen");
    EXPECT_STREQ (static_cast<const char*> (product), "1.3.2");
    // Five characters of "1.3.2" plus the terminating null.
    EXPECT_EQ (length, 6u);

    void* again = nullptr;
    ASSERT_TRUE (platform::verQueryValue (block.data(), productVersionPath, &again, &length));
    // Asking again yields the same pointer, so values point into the buffer, and the earlier
    // company text is still intact.
    EXPECT_EQ (again, product);
    EXPECT_STREQ (static_cast<const char*> (company), "Hollowfen");

    // A missing key, another code page, a path continuing past a leaf and an unknown top-level
    // name must each fail.
    for (auto* missing : { "\\StringFileInfo\\040904b0\\Missing", "\\StringFileInfo\\040904e4\\ProductVersion",
                           "\\StringFileInfo\\040904b0\\ProductVersion\\More", "\\Nothing" })
    {
        SCOPED_TRACE (missing);
        EXPECT_FALSE (platform::verQueryValue (block.data(), missing, &value, &length));
    }
}

TEST (VersionInfo, FailsForFilesWithoutTheVersionValue)
{
    TemporaryFolder temp;
    pe::Bytes mzOnly { 'M', 'Z' };
    pe::Bytes mzPointingPastTheEnd (64, 0);
    mzPointingPastTheEnd[0] = 'M';
    mzPointingPastTheEnd[1] = 'Z';
    // e_lfanew at 0x3C points far beyond the 64 bytes held.
    pe::set32 (mzPointingPastTheEnd, 0x3C, 0x7FFFFFF0);

    const std::string text ("This is no executable.\n");
    const pe::Bytes junk (256, 0xA5);

    // hasVersionInfo marks images with a version resource but not the queried key: sizing and
    // copying succeed and only the query fails.
    struct Case { const char* name; std::optional<pe::Bytes> content; bool hasVersionInfo; };
    const std::vector<Case> cases {
        { "missing file", std::nullopt, false },
        { "empty file", pe::Bytes {}, false },
        { "text file", pe::Bytes (text.begin(), text.end()), false },
        { "random bytes", junk, false },
        { "MZ only", mzOnly, false },
        { "MZ pointing past the end", mzPointingPastTheEnd, false },
        { "no resources", pe::dllImage ({}), false },
        { "only other resources", pe::dllImage ({ { 10, 103, pe::langEnUs, pe::Bytes (40, 1) }, { 3, 1, 0, pe::Bytes (8, 2) } }), false },
        { "version resource without 040904b0", pe::dllImage ({ { pe::rtVersion, 1, pe::langEnUs, pe::productVersionInfo ("1.3.2", "040904e4") } }), true },
        { "040904b0 without ProductVersion", pe::dllImage ({ { pe::rtVersion, 1, pe::langEnUs, pe::versionInfo ({ { "040904b0", { { "FileVersion", "1.3.2" } } } }) } }), true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.folder.getChildFile ("candidate.aex");
        // Deleting first lets the "missing file" case really find no file after earlier rounds
        // created one.
        file.deleteFile();
        if (c.content)
            writeFile (file, *c.content);

        const auto path = file.getFullPathName().toStdString();
        const auto size = platform::getFileVersionInfoSize (path.c_str(), nullptr);
        EXPECT_EQ (size != 0, c.hasVersionInfo);

        // At least 64 bytes, so the copy call is still tried with room when the size call answered
        // zero.
        std::vector<char> block (std::max<std::uint32_t> (size, 64));
        EXPECT_EQ (platform::getFileVersionInfo (path.c_str(), 0, std::uint32_t (block.size()), block.data()), c.hasVersionInfo);
        EXPECT_EQ (queryFile (file), std::nullopt);
    }

    // A folder, and no path at all.
    EXPECT_EQ (platform::getFileVersionInfoSize (temp.folder.getFullPathName().toRawUTF8(), nullptr), 0u);
    // A null path answers zero rather than failing in another way.
    EXPECT_EQ (platform::getFileVersionInfoSize (nullptr, nullptr), 0u);
}

// Nothing but a regular file is read: opening a named pipe would wait for a writer.
TEST (VersionInfo, APathThatIsNoRegularFileAnswersAtOnceAsAFileWithoutVersionInformation)
{
    TemporaryFolder temp;
    const auto pipe = temp.folder.getChildFile ("pipe.aex");
    ASSERT_TRUE (makeNamedPipe (pipe));

    const auto linkToPipe = temp.folder.getChildFile ("link to pipe.aex");
    ASSERT_TRUE (pipe.createSymbolicLink (linkToPipe, false));

    const auto socketFile = temp.folder.getChildFile ("socket.aex");
    // Binding this socket below creates the socket file at socketPath.
    const int listening = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (listening, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = socketFile.getFullPathName().toStdString();
    // The path and its null must fit in sun_path, which is why the copy takes size() + 1 bytes.
    ASSERT_LT (socketPath.size(), sizeof (address.sun_path));
    std::memcpy (address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ (::bind (listening, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

    const struct { const char* name; juce::File path; } cases[] {
        { "named pipe", pipe },
        { "link to a named pipe", linkToPipe },
        { "socket", socketFile },
        { "device", juce::File ("/dev/zero") },
        { "folder", temp.folder },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = c.path.getFullPathName().toStdString();
        // Both are preset to values that would pass as success, so the checks prove that the calls
        // wrote zero and false.
        std::uint32_t size = 1;
        bool copied = true;
        std::vector<char> block (4096);

        // The pipe is passed in every case because it is where endsWithin opens for writing to
        // free a reader blocked in open. A hang then fails after five seconds instead of stalling
        // the run.
        EXPECT_TRUE (endsWithin (5000, pipe, [&]
        {
            size = platform::getFileVersionInfoSize (path.c_str(), nullptr);
            copied = platform::getFileVersionInfo (path.c_str(), 0, std::uint32_t (block.size()), block.data());
        }));
        EXPECT_EQ (size, 0u);
        EXPECT_FALSE (copied);
    }

    ::close (listening);
}

TEST (VersionInfo, TakesTheVersionResourceAmongOtherResources)
{
    // The version resource comes third, behind unrelated resources, in a PE32 image (the trailing
    // false).
    const auto image = pe::dllImage ({ { 10, 103, pe::langEnUs, pe::Bytes (100, 7) },
                                       { 3, 1, 0, pe::Bytes (12, 9) },
                                       { pe::rtVersion, 1, pe::langEnUs, pe::productVersionInfo ("4.5.6") } }, false);
    EXPECT_EQ (productVersionOfImage (image), std::optional<std::string> ("4.5.6"));
}

TEST (VersionInfo, ATruncatedImageAnswersOnlyOnceItHoldsTheWholeVersionResource)
{
    for (bool is64Bit : { true, false })
    {
        SCOPED_TRACE (is64Bit ? "PE32+" : "PE32");
        const auto image = pe::pluginWithProductVersion ("1.3.2", is64Bit);
        const auto versionAt = versionDataOffset (image);
        // The node's end is its offset plus its little-endian 16-bit length. A prefix at least
        // that long must answer, and any shorter prefix must not.
        const auto versionEnd = versionAt + size_t (image[versionAt] | (image[versionAt + 1] << 8));

        // Tries every prefix length from zero up to the whole image.
        for (size_t length = 0; length <= image.size(); ++length)
        {
            const auto answer = productVersionOfImage (image.data(), length);

            if (length >= versionEnd)
                ASSERT_EQ (answer, std::optional<std::string> ("1.3.2")) << "length " << length;
            else
                ASSERT_EQ (answer, std::nullopt) << "length " << length;
        }
    }

    // The same through a real file cut short inside the version resource.
    TemporaryFolder temp;
    auto image = pe::pluginWithProductVersion ("1.3.2");
    // Cuts the file 40 bytes into the version node.
    image.resize (versionDataOffset (image) + 40);
    const auto file = temp.folder.getChildFile ("cut.aex");
    writeFile (file, image);
    EXPECT_EQ (queryFile (file), std::nullopt);
}

TEST (VersionInfo, CorruptedHeadersAndDirectoriesAreRefusedOrReadWithinBounds)
{
    const auto good = pe::pluginWithProductVersion ("1.3.2");
    // e_lfanew, the NT headers' offset.
    const auto ntAt = at32 (good, 0x3C);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const size_t optionalAt = ntAt + 24;
    // The file header's SizeOfOptionalHeader, at NT offset 20, places the section table after the
    // optional header.
    const size_t sectionsAt = optionalAt + size_t (good[ntAt + 20] | (good[ntAt + 21] << 8));
    // A PE32+ optional header has 112 bytes before its data directories, which are 8 bytes each,
    // and the resource directory is index 2.
    const size_t resourceDirectoryAt = optionalAt + 112 + 2 * 8; // PE32+: data directory 2
    // PointerToRawData of the first section, at offset 20 in its header, where this image's
    // resource tree begins.
    const size_t rsrcAt = at32 (good, sectionsAt + 20);
    // Each resource directory has a 16-byte header, so the root's first entry follows it.
    const size_t typeEntryAt = rsrcAt + 16;
    const size_t idEntryAt = rsrcAt + 40;   // the first entry of the directory below RT_VERSION
    const size_t dataEntryAt = rsrcAt + 72; // after the root and the two one-entry directories
    const size_t versionAt = versionDataOffset (good);
    const auto versionLength = std::uint32_t (good[versionAt] | (good[versionAt + 1] << 8));

    // width selects set16 or set32. Three cases claim more bytes than exist yet still expect
    // "1.3.2", so oversized claims are read within the bytes held rather than refused.
    struct Case { const char* name; size_t offset; std::uint32_t value; int width; std::optional<std::string> expected; };
    const std::vector<Case> cases {
        { "NT headers past the end", 0x3C, 0xFFFFFFF0u, 4, std::nullopt },
        { "NT headers inside the DOS header", 0x3C, 0x02, 4, std::nullopt },
        { "no PE signature", ntAt, 0x00004551u, 4, std::nullopt },
        { "unknown optional header", optionalAt, 0x30B, 2, std::nullopt },
        { "optional header cut before the directories", ntAt + 20, 100, 2, std::nullopt },
        { "optional header reaching past the end", ntAt + 20, 0xFFFF, 2, std::nullopt },
        { "too few data directories", optionalAt + 108, 2, 4, std::nullopt },
        { "no resource directory", resourceDirectoryAt, 0, 4, std::nullopt },
        { "resource directory outside every section", resourceDirectoryAt, 0x00F00000u, 4, std::nullopt },
        { "section table past the end", ntAt + 6, 0xFFFF, 2, std::nullopt },
        { "no sections", ntAt + 6, 0, 2, std::nullopt },
        { "section raw data past the end", sectionsAt + 20, 0xFFFFF000u, 4, std::nullopt },
        { "section claiming more than the file holds", sectionsAt + 16, 0xFFFFFFFFu, 4, std::string ("1.3.2") },
        { "huge entry count", rsrcAt + 14, 0xFFFF, 2, std::nullopt },
        { "version type not a directory", typeEntryAt + 4, 0x48, 4, std::nullopt },
        { "version type directory past the end", typeEntryAt + 4, 0xFFFFFFF0u, 4, std::nullopt },
        { "version resource named, not numbered", idEntryAt, 0x80000000u, 4, std::nullopt },
        { "data entry outside the section", dataEntryAt, 0x00900000u, 4, std::nullopt },
        { "data entry too short", dataEntryAt + 4, 4, 4, std::nullopt },
        { "data entry claiming 4 GiB", dataEntryAt + 4, 0xFFFFFFFFu, 4, std::string ("1.3.2") },
        { "root length zero", versionAt, 0, 2, std::nullopt },
        { "root length beyond the section", versionAt, 0xFFFF, 2, std::string ("1.3.2") },
        { "root cut before the string table", versionAt, versionLength - 200, 2, std::nullopt },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case damages a fresh copy, so only one change is tested at a time.
        auto image = good;
        if (c.width == 2)
            pe::set16 (image, c.offset, std::uint16_t (c.value));
        else
            pe::set32 (image, c.offset, c.value);

        EXPECT_EQ (productVersionOfImage (image), c.expected);
    }
}

TEST (VersionInfo, SurvivesEveryByteOfAnImageOverwrittenAndRandomDamage)
{
    // Any answer is acceptable here; productVersionOfImage checks that it lies inside
    // the block. (The fuzz target runs the same code under AddressSanitizer.)
    const auto good = pe::pluginWithProductVersion ("1.3.2", false);
    size_t answered = 0;

    // Overwrites each byte in turn with five boundary values, one image per change.
    for (size_t i = 0; i < good.size(); ++i)
    {
        for (std::uint8_t v : { 0x00, 0x01, 0x7F, 0x80, 0xFF })
        {
            auto image = good;
            image[i] = v;
            answered += productVersionOfImage (image).has_value() ? 1u : 0u;
        }
    }

    // A fixed seed makes the random rounds repeat identically on every run.
    std::mt19937 random (20240611);
    for (int round = 0; round < 2000; ++round)
    {
        auto image = good;
        // Each round changes one to eight random bytes.
        const auto changes = 1 + random() % 8;
        for (unsigned k = 0; k < changes; ++k)
            image[random() % image.size()] = std::uint8_t (random());
        answered += productVersionOfImage (image).has_value() ? 1u : 0u;
    }

    EXPECT_GT (answered, 0u); // most damage lands in padding: those images still answer
}

TEST (VersionInfo, ABufferSmallerThanAskedForGetsATruncatedCopyAndNothingBeyond)
{
    const PluginFile plugin;
    const auto& path = plugin.path;
    const auto size = platform::getFileVersionInfoSize (path.c_str(), nullptr);
    ASSERT_GT (size, 0u);

    // Extra bytes past the given size, filled with 0xEE, to detect writes beyond it.
    constexpr size_t guard = 256;

    for (std::uint32_t given : { size, size - 1, size / 2, 100u, 20u, 13u, 8u, 0u })
    {
        SCOPED_TRACE (given);
        std::vector<std::uint8_t> buffer (given + guard, 0xEE);
        const bool copied = platform::getFileVersionInfo (path.c_str(), 0, given, buffer.data());
        EXPECT_EQ (copied, given >= 26); // a root node of 6 bytes, the signature and the room for its texts

        if (copied)
        {
            void* value = nullptr;
            std::uint32_t length = 0;
            const bool found = platform::verQueryValue (buffer.data(), productVersionPath, &value, &length);
            // Only the full buffer must find the version. Smaller copies may or may not, but their
            // queries must stay within the bytes copied.
            if (given == size)
            {
                EXPECT_TRUE (found);
            }
            // Results are ignored; these calls exercise the reader on a truncated copy before the
            // guard check.
            platform::verQueryValue (buffer.data(), "\\", &value, &length);
            platform::verQueryValue (buffer.data(), "\\StringFileInfo\\040904b0\\CompanyName", &value, &length);
        }

        // Every byte from the given size onward must still hold the fill value.
        for (size_t i = given; i < buffer.size(); ++i)
            ASSERT_EQ (buffer[i], 0xEE) << "written past the buffer at " << i;
    }
}
