#pragma once
/// \file
/// The parse tree of one formula and the parser's state.

#include <QList>
#include <QString>

#include <cstdint>

namespace zvk {

/// "No child" in the child fields of a node.
inline constexpr uint32_t kNoNode = 0xFFFFFFFFu;

/// One node of a formula's parse tree; children always come before their parent in the list.
struct SParseNode {
    uint8_t kind = 0;  ///< `EMeasOp` number
    QString text;      ///< the characters of a number or a symbol as written
    uint32_t first = kNoNode;
    uint32_t second = kNoNode;
    uint32_t third = kNoNode;
};

/// The state of one parse: the formula, the next character to read and the nodes so far.
struct SParseStuff {
    QString text;
    uint32_t pos = 0;
    QList<SParseNode> nodes;
    /// Nesting of expressions inside brackets, argument lists and conditional branches.
    uint32_t depth = 0;

    /// The character at `index`, or 0 past the end.
    char16_t at(uint32_t index) const
    {
        return index < uint32_t(text.size()) ? char16_t(text[index].unicode()) : u'\0';
    }
    bool atEnd(uint32_t index) const { return index >= uint32_t(text.size()); }
};

}  // namespace zvk
