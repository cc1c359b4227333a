#include "platform/VersionInfo.h"
#include "tests/support/DiscoveryFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#ifdef _WIN32
 #include "platform/win32/WindowsHeaders.h"
#else
 #include <sys/mman.h>
 #include <unistd.h>
#endif

using testing_support::versionNodeAt;

// Version resources whose nodes claim more than holds them, read through the platform
// calls into a buffer that ends where memory that cannot be read begins: a read past the
// buffer ends the test program instead of passing unseen.
namespace
{
    constexpr const char* productVersionPath = "\\StringFileInfo\\040904b0\\ProductVersion";

    // size bytes followed by 128 KiB that cannot be read or written: more than a node's
    // 16-bit length can reach from inside the buffer.
    class GuardedBuffer
    {
    public:
        explicit GuardedBuffer (std::size_t size)
        {
           #ifdef _WIN32
            SYSTEM_INFO info;
            GetSystemInfo (&info);
            const std::size_t page = info.dwPageSize;
           #else
            const auto page = static_cast<std::size_t> (::sysconf (_SC_PAGESIZE));
           #endif
            usable = (size + page - 1) / page * page;
            total = usable + guardSize;

           #ifdef _WIN32
            base = VirtualAlloc (nullptr, total, MEM_RESERVE, PAGE_NOACCESS);
            if (base != nullptr && usable > 0 && VirtualAlloc (base, usable, MEM_COMMIT, PAGE_READWRITE) == nullptr)
                release();
           #else
            base = ::mmap (nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base == MAP_FAILED)
                base = nullptr;
            else if (usable > 0 && ::mprotect (base, usable, PROT_READ | PROT_WRITE) != 0)
                release();
           #endif

            if (base != nullptr)
            {
                bytes = static_cast<std::uint8_t*> (base) + usable - size;
                std::memset (bytes, 0xEE, size); // no null that would end a text by luck
            }
        }

        ~GuardedBuffer() { release(); }

        GuardedBuffer (const GuardedBuffer&) = delete;
        GuardedBuffer& operator= (const GuardedBuffer&) = delete;

        std::uint8_t* data() const { return bytes; }

    private:
        static constexpr std::size_t guardSize = 128 * 1024;
        void* base = nullptr;
        std::uint8_t* bytes = nullptr;
        std::size_t usable = 0, total = 0;

        void release()
        {
            if (base == nullptr)
                return;

           #ifdef _WIN32
            VirtualFree (base, 0, MEM_RELEASE);
           #else
            ::munmap (base, total);
           #endif
            base = nullptr;
            bytes = nullptr;
        }
    };

    // The value at the sub-block of the file as the three calls give it, the buffer guarded;
    // nothing when one of them fails.
    std::optional<std::string> queryInAGuardedBuffer (const juce::File& file, const char* subBlock)
    {
        const auto path = file.getFullPathName().toStdString();
        const auto size = platform::getFileVersionInfoSize (path.c_str(), nullptr);
        if (size == 0)
            return std::nullopt;

        GuardedBuffer buffer (size);
        if (buffer.data() == nullptr)
        {
            ADD_FAILURE() << "no guarded buffer of " << size << " bytes";
            return std::nullopt;
        }

        void* value = nullptr;
        std::uint32_t length = 0;

        if (! platform::getFileVersionInfo (path.c_str(), 0, size, buffer.data())
             || ! platform::verQueryValue (buffer.data(), subBlock, &value, &length))
            return std::nullopt;

        return std::string (static_cast<const char*> (value), length);
    }

    // The product version, empty when there is none.
    std::string productVersionInAGuardedBuffer (const juce::File& file)
    {
        const auto value = queryInAGuardedBuffer (file, productVersionPath);
        return value ? std::string (value->c_str(), ::strnlen (value->c_str(), value->size())) : std::string();
    }
}

TEST (CraftedVersionResource, ReadsTheTrueVersionOrNothingAndNothingPastTheBlock)
{
    using Edit = std::function<void (pe::Bytes&)>;
    auto length = [] (const char* key, std::uint16_t value) -> Edit
    {
        return [=] (pe::Bytes& r) { pe::set16 (r, versionNodeAt (r, key), value); };
    };

   #ifdef _WIN32
    constexpr bool onWindows = true;
   #else
    constexpr bool onWindows = false;
   #endif

    // The product version, and whether the root's own value (the fixed file information,
    // "\\") is answered: the lookup reads the root's key to find it.
    struct Case
    {
        const char* what;
        std::vector<Edit> edits;
        std::string expected;
        bool rootAnswered = true;
    };

    const std::vector<Case> cases {
        { "well-formed", {}, "1.3.2" },
        // Common in real files: the value's length counted in bytes, or simply too long.
        { "the value's length runs past its node", { [] (pe::Bytes& r) { pe::set16 (r, versionNodeAt (r, "ProductVersion") + 2, 0x400); } }, "1.3.2" },
        // The Linux reader takes the resource's own size for the root's.
        { "the root claims more than the block", { length ("VS_VERSION_INFO", 0xFFFF) }, onWindows ? "" : "1.3.2", ! onWindows },
        { "StringFileInfo claims more than the root", { length ("StringFileInfo", 0xFFFF) }, "" },
        { "the table claims more than StringFileInfo", { length ("040904b0", 0xFFFF) }, "" },
        { "the table and an entry before the asked one claim more than the block",
          { length ("040904b0", 0xFFFF), length ("CompanyName", 0x4000) }, "" },
        { "an entry before the asked one claims more than the table", { length ("CompanyName", 0x4000) }, "" },
        { "the asked entry claims more than the table", { length ("ProductVersion", 0x4000) }, "" },
        // Not on the way to the product version: the lookup never reads it.
        { "VarFileInfo claims more than the root", { length ("VarFileInfo", 0xFFFF) }, "1.3.2" },
        { "an entry of length 0 before the asked one", { length ("CompanyName", 0) }, "" },
        { "the asked entry's key ends past its node", { length ("ProductVersion", 6 + 2 * 14) }, "" },
        { "the root's key has no null in the resource", { [] (pe::Bytes& r)
          {
              for (std::size_t at = 6; at + 1 < r.size(); at += 2)
                  pe::set16 (r, at, 'A');
          } }, "", false },
        // A root of any other type is taken for the 16-bit layout.
        { "the root's type is neither text nor binary", { [] (pe::Bytes& r) { pe::set16 (r, 4, 0x2020); } }, "", false },
    };

    testing_support::TemporaryFolder temp;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto resource = pe::productVersionInfo ("1.3.2");
        for (auto& edit : c.edits)
            edit (resource);

        const auto file = temp.folder.getChildFile ("Vistrel.aex");
        testing_support::writeFile (file, pe::dllImage ({ { pe::rtVersion, 1, pe::langEnUs, resource } }));
        EXPECT_EQ (productVersionInAGuardedBuffer (file), c.expected);

        const auto root = queryInAGuardedBuffer (file, "\\");
        EXPECT_EQ (root.has_value(), c.rootAnswered);
        if (root)
        {
            EXPECT_EQ (root->size(), 52u);
        }
    }
}

// A lookup may fold the case of letters beyond ASCII, and take a key written with U+0130
// (a capital I with a dot) for "StringFileInfo": a tree with such a key before the true
// one is refused, whatever lies below it.
TEST (CraftedVersionResource, AKeyThatFoldsToTheAskedNameBeyondAsciiIsNotPassedBy)
{
    const auto real = pe::productVersionInfo ("1.3.2");
    const auto other = pe::productVersionInfo ("6.6.6");

    // The StringFileInfo node of the other resource, renamed, goes in front of the true one.
    const auto realAt = versionNodeAt (real, "StringFileInfo");
    const auto otherAt = versionNodeAt (other, "StringFileInfo");
    pe::Bytes lookAlike (other.begin() + long (otherAt), other.begin() + long (otherAt + (other[otherAt] | other[otherAt + 1] << 8)));
    pe::set16 (lookAlike, 6 + 2 * 3, 0x0130); // "StrIngFileInfo"
    pe::pad4 (lookAlike);

    auto resource = real;
    resource.insert (resource.begin() + long (realAt), lookAlike.begin(), lookAlike.end());
    pe::set16 (resource, 0, std::uint16_t (resource.size()));

    testing_support::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Vistrel.aex");

    testing_support::writeFile (file, pe::dllImage ({ { pe::rtVersion, 1, pe::langEnUs, real } }));
    ASSERT_EQ (productVersionInAGuardedBuffer (file), "1.3.2");

    testing_support::writeFile (file, pe::dllImage ({ { pe::rtVersion, 1, pe::langEnUs, resource } }));
    EXPECT_EQ (productVersionInAGuardedBuffer (file), "");
}
