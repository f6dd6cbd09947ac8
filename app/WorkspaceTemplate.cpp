/*
 * Puts a name and a URL into a workspace template held as bytes, after escaping both so that they
 * stay plain text within the XML.
 */
#include "WorkspaceTemplate.h"

QString escapeXmlText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        // Each source character is looked at once, so an inserted ampersand is not escaped again:
        // a<b becomes a&lt;b.
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

QByteArray fillWorkspaceTemplate(const QByteArray& workspaceTemplate, const QString& name, const QString& url)
{
    static const QByteArray nameMark("@NAME@");
    static const QByteArray urlMark("@URL@");
    const QByteArray escapedName = escapeXmlText(name).toUtf8();
    const QByteArray escapedUrl = escapeXmlText(url).toUtf8();
    // One pass over the template, so a name or URL that itself holds a marker is never
    // replaced a second time.
    QByteArray result;
    // Enough for one use of each marker; repeated markers just make the buffer grow.
    result.reserve(workspaceTemplate.size() + escapedName.size() + escapedUrl.size());
    const QByteArrayView text(workspaceTemplate);
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QByteArrayView rest = text.sliced(pos);
        // For the template x@URL@, x is copied, then the match at position 1 moves pos by 5 to the
        // end. An @ that starts neither marker is copied unchanged.
        if (rest.startsWith(nameMark)) {
            result += escapedName;
            pos += nameMark.size();
        } else if (rest.startsWith(urlMark)) {
            result += escapedUrl;
            pos += urlMark.size();
        } else {
            result += text.at(pos);
            ++pos;
        }
    }
    return result;
}
