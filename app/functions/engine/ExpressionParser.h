#pragma once
/// \file
/// The recursive-descent parser of measurement-function formulas: one routine per
/// precedence level over the formula's 16-bit characters. It checks syntax only; symbols
/// stay text for symbol resolution. Every routine returns false on failure and then leaves
/// `pos` where it was called, except a conditional that fails after its "?", which leaves
/// `pos` where it failed. Any thread, on a state of its own.

#include "functions/engine/ParseNode.h"

namespace zvk::measparse {

/// Deepest nesting of brackets, argument lists and conditional branches a formula may use;
/// deeper formulas are refused as a parse error rather than exhausting the stack.
inline constexpr uint32_t kMaxNesting = 256;

bool is_digit(char16_t c);
bool is_hex_digit(char16_t c);
bool is_sign(char16_t c);
bool is_alpha(char16_t c);
bool is_space(char16_t c);

void space(SParseStuff& s);
bool identifier(SParseStuff& s, QString& word);

/// The whole grammar: a conditional expression, its root node in `node`.
bool expression(SParseStuff& s, unsigned& node);
bool terminal(SParseStuff& s, unsigned& node);
bool number(SParseStuff& s, unsigned& node);
bool symbol(SParseStuff& s, unsigned& node);
bool functionCall(SParseStuff& s, unsigned& node);

/// The number of arguments in the argument chain at `index`.
unsigned CountArgs(const QList<SParseNode>& nodes, unsigned index);

/// Parses `text` from the start into `s`; true only when the whole text forms one
/// expression. When an expression parsed but characters remain, `s.pos` is where it ended;
/// when a conditional failed after its "?", where that failure stood.
bool ParseFormula(const QString& text, SParseStuff& s, unsigned& root);

}  // namespace zvk::measparse
