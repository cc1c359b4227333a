#pragma once

// The walk through the tree of a version resource (VS_VERSIONINFO) down a sub-block path,
// with every node it reads checked against the bytes that hold it. The Linux reader finds
// its values with it; on Windows it goes first, so that the system's lookup, which trusts
// the lengths that the file writes, only runs on a tree that holds them.
// No JUCE here: the fuzz target compiles this file on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::versiontree
{
    // One node, as offsets into the tree's bytes: wLength, wValueLength, wType, the key (UTF-16,
    // null-terminated), padding to four bytes, the value, padding, the children.
    struct Node
    {
        std::size_t start = 0, end = 0;           // the wLength bytes of the node
        std::size_t keyStart = 0, keyUnits = 0;   // the key, without its null
        std::size_t valueStart = 0, valueEnd = 0; // the value as wValueLength gives it, cut at the node's end
        std::size_t childrenStart = 0;            // where the system looks for the first child
        std::uint16_t type = 0;                   // 1: text, 0: binary
    };

    // The UTF-16 code units of a UTF-8 text; a byte that begins no valid sequence gives U+FFFD.
    std::u16string utf16FromUtf8 (const char* utf8);

    // The node named by path (names between backslashes, empty ones skipped; no name: the
    // root), in the tree that starts at data and lies within size bytes. It looks at what the
    // system's lookup reads: the root, and on each level the children up to the one whose key
    // matches the name (without regard to ASCII case). Every one of them must lie inside its
    // parent and inside the bytes, and end its key with a null inside itself; the root and
    // each node whose children are searched must be of type 0 or 1. Nothing when one does
    // not, when a child on the way has a key that a lookup folding case beyond ASCII could
    // take for the name, or when the path names no node.
    std::optional<Node> findNode (const std::uint8_t* data, std::size_t size, const std::u16string& path);
}
