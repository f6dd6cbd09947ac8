#include "functions/FunctionsFile.h"

#include "functions/engine/StandardUnit.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

bool finished(const QXmlStreamReader& reader)
{
    return reader.atEnd() || reader.isEndDocument();
}

// `readNextStartElement`, stopping at the end of the document: Qt's reads past it and
// reports a premature end, so a whole file would count as broken.
bool nextStartElement(QXmlStreamReader& reader)
{
    while (!finished(reader)) {
        reader.readNext();
        if (reader.isEndElement() || reader.isEndDocument())
            return false;
        if (reader.isStartElement())
            return true;
    }
    return false;
}

void readFunction(QXmlStreamReader& reader, FunctionMetadata& function)
{
    nextStartElement(reader);
    while (!finished(reader) && reader.name() != QLatin1String("function")) {
        const QStringView name = reader.name();
        if (name == QLatin1String("name")) {
            function.name = reader.readElementText();
        } else if (name == QLatin1String("color")) {
            function.color = reader.readElementText();
        } else if (name == QLatin1String("expression")) {
            function.expression = reader.readElementText();
        } else if (name == QLatin1String("unitoverridden")) {
            bool ok = false;
            const qlonglong value = reader.readElementText().toLongLong(&ok);
            function.unitOverridden = ok && value != 0;
        } else if (name == QLatin1String("overridewiththisunit")) {
            bool ok = false;
            const uint value = reader.readElementText().toUInt(&ok);
            function.overrideUnit = ok ? value : 0;
        } else if (reader.isStartElement()) {
            reader.skipCurrentElement();
        }
        nextStartElement(reader);
    }
}

// A carriage return written as it is would read back as a line feed.
void writeText(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    writer.writeStartElement(name);
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        writer.writeCharacters(parts[i]);
    }
    writer.writeEndElement();
}

}  // namespace

bool FunctionsFile::read(QIODevice& device, QList<FunctionMetadata>& functions, QString* error)
{
    functions.clear();
    auto fail = [error](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    if (device.size() > kMaxFileBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes));
    QXmlStreamReader reader(&device);
    nextStartElement(reader);
    nextStartElement(reader);
    while (!finished(reader) && reader.name() != QLatin1String("functions")) {
        if (reader.name() == QLatin1String("function") && reader.isStartElement()) {
            if (functions.size() >= kMaxFunctions)
                return fail(QStringLiteral("more than %1 functions").arg(kMaxFunctions));
            FunctionMetadata function;
            readFunction(reader, function);
            if (reader.hasError())
                break;
            if (function.overrideUnit > uint32_t(zvk::StandardUnit::Error))
                function.unitOverridden = false;
            functions.append(function);
        }
        nextStartElement(reader);
    }
    // The root's end tag stops the walk before the end of the document: what follows it
    // must still be well formed for the file to count as read to its end.
    while (!finished(reader))
        reader.readNext();
    if (reader.hasError())
        return fail(QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return true;
}

bool FunctionsFile::write(QIODevice& device, const QList<FunctionMetadata>& functions)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeComment(QStringLiteral(
        "Please do not modify this functions file. The behavior of the application may be adversely affected."));
    writer.writeStartElement(QStringLiteral("functions"));
    for (const FunctionMetadata& function : functions) {
        writer.writeStartElement(QStringLiteral("function"));
        writeText(writer, QStringLiteral("name"), function.name);
        writeText(writer, QStringLiteral("color"), function.color);
        writeText(writer, QStringLiteral("expression"), function.expression);
        if (function.unitOverridden) {
            writer.writeTextElement(QStringLiteral("unitoverridden"), QStringLiteral("1"));
            writer.writeTextElement(QStringLiteral("overridewiththisunit"), QString::number(function.overrideUnit));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    if (writer.hasError())
        return false;
    // The writer escapes a quote in text, where XML needs no escape, and an expression's
    // quoted keys read better as they are. Every "&quot;" here stands for one: the
    // declaration, the comment and the entity references are written unescaped, and a text
    // "&quot;" goes out with its ampersand escaped.
    bytes.replace("&quot;", "\"");
    return device.write(bytes) == bytes.size();
}
