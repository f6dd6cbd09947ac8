/*
 * Prints a parse tree as nested lists, so that a test can compare it with a plain string.
 * printTree walks down from the given index and takes the operator names from opName.
 */
#include "FormulaTestSupport.h"

#include "functions/engine/MeasOp.h"

namespace formulatest {

namespace {
// The kind is the index into the table, so the names must stay in the order of the node kinds. A
// kind past the end prints as "?".
const char* opName(uint8_t kind)
{
    static const char* const kNames[] = {"sym", "num", "?2", "+", "-", "*", "/", "//", "%", "**", "log", "ln",
        "?12", "sin", "asin", "cos", "acos", "tan", "atan", "sqrt", "pi", "neg", "abs", "e", "degtorad",
        "radtodeg", "true", "false", "and", "or", "not", ">", "<", ">=", "<=", "==", "!=", "?", "floor", "ceil",
        "round", "<<", ">>", "~", "|", "^", "&", "bool", "number", "min", "max", ","};
    return kind < std::size(kNames) ? kNames[kind] : "?";
}
}  // namespace

QString printTree(const QList<zvk::SParseNode>& nodes, unsigned index)
{
    if (index == zvk::kNoNode || index >= unsigned(nodes.size()))
        return QStringLiteral("_");
    const zvk::SParseNode& node = nodes[index];
    if (node.kind == zvk::NODE_SYMBOL || node.kind == zvk::NODE_NUMBER)
        return node.text;
    // A node without a first child, such as pi or true, prints bare, without brackets.
    if (node.first == zvk::kNoNode)
        return QString::fromLatin1(opName(node.kind));
    // A conditional keeps its condition in third and its branches in first and second; the
    // condition is printed first, as in the formula.
    if (node.kind == zvk::OP_COND)
        return QStringLiteral("(? %1 %2 %3)")
            .arg(printTree(nodes, node.third), printTree(nodes, node.first), printTree(nodes, node.second));
    QString out = QStringLiteral("(") + QString::fromLatin1(opName(node.kind));
    // A unary node has no second child, which is skipped here and not printed as "_".
    for (unsigned child : {node.first, node.second}) {
        if (child != zvk::kNoNode)
            out += QStringLiteral(" ") + printTree(nodes, child);
    }
    return out + QStringLiteral(")");
}

}  // namespace formulatest
