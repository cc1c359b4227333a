#include "platform/VersionInfoTree.h"

namespace platform::versiontree
{
    namespace
    {
        constexpr std::size_t headerSize = 6; // wLength, wValueLength, wType
        constexpr char16_t separator = u'\\';

        std::uint16_t le16 (const std::uint8_t* p) { return static_cast<std::uint16_t> (p[0] | (p[1] << 8)); }

        // The tree starts at offset 0, so offsets aligned here are aligned as the system aligns
        // them, from the start of each node.
        std::size_t align4 (std::size_t n) { return (n + 3) & ~std::size_t (3); }

        // The node at offset, which must lie within limit with its key's null.
        std::optional<Node> parseNode (const std::uint8_t* data, std::size_t offset, std::size_t limit)
        {
            if (offset > limit || limit - offset < headerSize)
                return std::nullopt;

            const std::size_t length = le16 (data + offset);
            if (length < headerSize || length > limit - offset)
                return std::nullopt;

            Node node;
            node.start = offset;
            node.end = offset + length;
            node.type = le16 (data + offset + 4);
            node.keyStart = offset + headerSize;

            std::size_t p = node.keyStart;
            while (p + 2 <= node.end && le16 (data + p) != 0)
                p += 2;

            if (p + 2 > node.end)
                return std::nullopt;

            node.keyUnits = (p - node.keyStart) / 2;

            // The system counts a text value in UTF-16 units, as any type other than 0 does.
            const std::size_t valueLength = le16 (data + offset + 2);
            const std::size_t valueBytes = node.type != 0 ? 2 * valueLength : valueLength;

            node.valueStart = align4 (p + 2);
            node.childrenStart = align4 (node.valueStart + valueBytes);

            if (node.valueStart > node.end)
                node.valueStart = node.end;

            node.valueEnd = valueBytes < node.end - node.valueStart ? node.valueStart + valueBytes : node.end;
            return node;
        }

        char16_t asciiLower (char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t> (c - u'A' + u'a') : c; }

        enum class Match { no, yes, maybe };

        // yes: equal without regard to ASCII case. maybe: equal so where both units are ASCII
        // but not where one is not, which a lookup that folds the case of other letters too
        // (U+0130 to i, U+212A to k) could take for equal.
        Match compareKey (const std::uint8_t* data, const Node& node, const std::u16string& name)
        {
            if (node.keyUnits != name.size())
                return Match::no;

            auto match = Match::yes;

            for (std::size_t i = 0; i < name.size(); ++i)
            {
                const auto k = static_cast<char16_t> (le16 (data + node.keyStart + 2 * i));
                const auto n = name[i];

                if (asciiLower (k) == asciiLower (n))
                    continue;

                if (k < 0x80 && n < 0x80)
                    return Match::no;

                match = Match::maybe;
            }

            return match;
        }

        std::optional<Node> findChild (const std::uint8_t* data, const Node& parent, const std::u16string& name)
        {
            // Only a node of a known type has its children where both this walk and the
            // system's look for them.
            if (parent.type > 1)
                return std::nullopt;

            for (std::size_t at = parent.childrenStart; at < parent.end;)
            {
                const auto child = parseNode (data, at, parent.end);
                if (! child)
                    return std::nullopt;

                const auto match = compareKey (data, *child, name);
                if (match == Match::yes)
                    return child;

                if (match == Match::maybe)
                    return std::nullopt;

                at = align4 (child->end);
            }

            return std::nullopt;
        }
    }

    std::u16string utf16FromUtf8 (const char* utf8)
    {
        std::u16string units;

        if (utf8 == nullptr)
            return units;

        const auto* s = reinterpret_cast<const unsigned char*> (utf8);

        while (*s != 0)
        {
            const unsigned lead = *s;
            const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                            : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;

            char32_t c = 0xFFFD;
            int used = 1;

            if (extra >= 0)
            {
                char32_t value = extra == 0 ? lead : (lead & (0x3Fu >> extra));
                int k = 1;
                for (; k <= extra && (s[k] & 0xC0) == 0x80; ++k)
                    value = (value << 6) | (s[k] & 0x3Fu);

                static constexpr char32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };

                if (k == extra + 1 && value >= smallest[extra] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                {
                    c = value;
                    used = k;
                }
            }

            s += used;

            if (c >= 0x10000)
            {
                units.push_back (static_cast<char16_t> (0xD800 + ((c - 0x10000) >> 10)));
                units.push_back (static_cast<char16_t> (0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
            else
                units.push_back (static_cast<char16_t> (c));
        }

        return units;
    }

    std::optional<Node> findNode (const std::uint8_t* data, std::size_t size, const std::u16string& path)
    {
        if (data == nullptr)
            return std::nullopt;

        auto node = parseNode (data, 0, size);

        // A root of another type is taken by the system for the 16-bit layout.
        if (! node || node->type > 1)
            return std::nullopt;

        for (std::size_t p = 0; p < path.size();)
        {
            if (path[p] == separator)
            {
                ++p;
                continue;
            }

            auto nameEnd = path.find (separator, p);
            if (nameEnd == std::u16string::npos)
                nameEnd = path.size();

            node = findChild (data, *node, path.substr (p, nameEnd - p));
            if (! node)
                return std::nullopt;

            p = nameEnd;
        }

        return node;
    }
}
