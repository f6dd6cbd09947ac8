#pragma once
/// \file
/// The ".qzrfuncs" functions file: XML 1.0 in UTF-8 carrying each function's name, colour,
/// expression and unit override, in the order the functions module lists them.

#include <QList>
#include <QString>

#include <cstdint>

class QIODevice;

/// One function as read from a functions file (the workspace keeps functions so too).
struct FunctionMetadata {
    QString name = QStringLiteral("No Name");
    QString color = QStringLiteral("#00ff00");
    QString expression = QStringLiteral("1");
    bool unitOverridden = false;
    uint32_t overrideUnit = 0;

    bool operator==(const FunctionMetadata&) const = default;
};

class FunctionsFile {
public:
    /// Larger files are refused unread: no functions file comes near it.
    static constexpr qint64 kMaxFileBytes = 8 << 20;
    /// Reading stops after this many functions, which keeps adding them (each checked
    /// against every name before it) quick.
    static constexpr int kMaxFunctions = 10000;

    /// Reads the functions of `device` in file order into `functions`. The root may have
    /// any name; a missing child takes its default; an override unit that names no unit
    /// (above 58) reads as no override. True when the document was read to its end without
    /// an XML error (then `error`, when given, says what stopped it); the functions completed
    /// before an error are kept, one cut by it is dropped.
    static bool read(QIODevice& device, QList<FunctionMetadata>& functions, QString* error = nullptr);
    /// The declaration, the comment, then one "function" element per entry, four spaces per
    /// level and no final line feed; quotes in texts are written as they are, "<" and "&"
    /// escaped. False when a write failed or a text holds a character XML cannot carry.
    static bool write(QIODevice& device, const QList<FunctionMetadata>& functions);
};
