#pragma once
/// \file
/// Filling the one-file workspace template.

#include <QByteArray>
#include <QString>

/// Escapes `text` for XML element and attribute text (`&`, `<`, `>`, `"`, `'`), so a file
/// name can never end an element or open a new one.
QString escapeXmlText(const QString& text);

/// The template bytes with every "@NAME@" replaced by `name` and every "@URL@" by `url`,
/// both escaped for XML and written as UTF-8.
QByteArray fillWorkspaceTemplate(const QByteArray& workspaceTemplate, const QString& name, const QString& url);
