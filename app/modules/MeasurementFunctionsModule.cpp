/*
 * Holds the state of the functions panel and converts formulas between plain text and the editor's
 * rich text. Going out, chipifyFunction scans a formula and turns each symbol the registry's model
 * accepts into chip markup, whose alt text carries the original symbol. Coming back,
 * unchipifyFunction reads that alt text, so the translated label shown on a chip never enters the
 * formula. fixLinks rebuilds chips in edited rich text through the same chipMarkup. The
 * conversions back and the label lookups are static and need no registry, while chipifyFunction
 * without one leaves all symbols as text.
 */
#include "modules/MeasurementFunctionsModule.h"

#include "functions/FunctionHelper.h"
#include "functions/MeasFuncVariablesTreeModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/SymbolLabels.h"
#include "layout/DocumentRegistry.h"
#include "layout/ModuleOptions.h"
#include "modules/InfoModules.h"

#include <QCoreApplication>
#include <QRegularExpression>

MeasurementFunctionsModule::MeasurementFunctionsModule(const QString& name, ModuleOptions* options)
    : Module(ModuleKind::MEASUREMENT_FUNCTIONS, name),
      m_unableToOpenMessage(QCoreApplication::translate("QObject", "Unable to open file"))
{
    setRoiAnalysisCanBeAdded(false);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    setAcceptsNothing(true);
    setCanRespondToHotkeys(false);
    if (!options)
        return;
    if (options->hasAppSettingsModel())
        m_appSettings = options->appSettingsModel();
    if (options->hasOstrixModel())
        m_registry = options->ostrixModel();
    // Like the other modules, it keeps the options it was made with.
    this->options()->copyFrom(options);
    this->options()->setHasAppSettingsModel(options->hasAppSettingsModel());
    this->options()->setAppSettingsModel(options->appSettingsModel());
    emit optionsChanged();
}

DocumentRegistry* MeasurementFunctionsModule::ostrixModel() const
{
    return m_registry.get();
}

void MeasurementFunctionsModule::setOstrixModel(DocumentRegistry* registry)
{
    if (registry)
        m_registry = registry;
}

void MeasurementFunctionsModule::setFunctionInDialogIsNew(bool isNew)
{
    if (isNew == m_functionInDialogIsNew)
        return;
    m_functionInDialogIsNew = isNew;
    emit functionInDialogIsNewChanged();
}

MeasurementFunctionsModel* MeasurementFunctionsModule::measurementFunctions() const
{
    return m_registry ? m_registry->measurementFunctions() : nullptr;
}

void MeasurementFunctionsModule::setBaseNameColumnWidth(int width)
{
    if (width == m_baseNameColumnWidth)
        return;
    m_baseNameColumnWidth = width;
    emit baseNameColumnWidthChanged();
}

void MeasurementFunctionsModule::setDisplayMessageIsFromAnError(bool isError)
{
    if (isError == m_displayMessageIsFromAnError)
        return;
    m_displayMessageIsFromAnError = isError;
    emit displayMessageIsFromAnErrorChanged();
}

void MeasurementFunctionsModule::report(const QString& message, bool isError)
{
    // The flag goes first, so whoever reacts to the new message already reads the right kind.
    setDisplayMessageIsFromAnError(isError);
    setDisplayMessage(message);
}

bool MeasurementFunctionsModule::rectContains(const QRectF& rect, const QPointF& point)
{
    // Tested before normalizing, because a rectangle without area would otherwise still contain
    // the points on its edge.
    if (rect.width() == 0 || rect.height() == 0)
        return false;
    // A rectangle dragged up or left has negative sizes. One at (10, 10) sized -4 by -4 becomes
    // left 6, right 10, top 6, bottom 10, so the point (7, 7) is inside.
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top() && point.y() <= r.bottom();
}

namespace {

QString labelTranslation(std::span<const SSymbolLabel> labels, const QString& key)
{
    const QString label = labelOfKey(labels, key);
    // A key without a label of its own is shown as it stands and is not sent for translation.
    if (label.isEmpty() || label == key)
        return key;
    return MeasFuncVariablesTreeModel::translateFromContext(label);
}

}  // namespace

QPair<QString, QString> MeasurementFunctionsModule::findKeyAndTranslate(const QString& symbolText)
{
    // The patterns are not anchored and are tried in this order, so the first one that matches
    // with a non-empty field decides which label table is used.
    static const QRegularExpression objPar(QStringLiteral("objPar\\.(.*)"));
    // The greedy part runs to the last closing bracket followed by a dot, so the capture is the
    // trailing field: roi["a"].mean gives the key mean.
    static const QRegularExpression roi(QStringLiteral("roi\\[\".*\"\\]\\.(.*)"));
    static const QRegularExpression frameInfo(QStringLiteral("frameInfo\\[\"(.*)\"\\]"));
    if (const auto match = objPar.match(symbolText); match.hasMatch() && !match.captured(1).isEmpty()) {
        const QString key = match.captured(1);
        return {key, labelTranslation(objectParameterLabels(), key)};
    }
    if (const auto match = roi.match(symbolText); match.hasMatch() && !match.captured(1).isEmpty()) {
        const QString key = match.captured(1);
        return {key, labelTranslation(roiFieldLabels(), key)};
    }
    if (const auto match = frameInfo.match(symbolText); match.hasMatch() && !match.captured(1).isEmpty()) {
        const QString key = match.captured(1);
        // Frame information has no label table here; the key itself is the text to translate.
        return {key, MetadataModule::translateFromContext(key)};
    }
    return {};
}

QString MeasurementFunctionsModule::chipId(const QString& symbolText)
{
    const auto [key, translation] = findKeyAndTranslate(symbolText);
    // Function symbols and other plain text have no field key and serve as their own chip id.
    if (key.isEmpty())
        return symbolText;
    // Only the trailing field is the key: a document or ROI name holding the same letters
    // keeps them.
    const qsizetype at = symbolText.lastIndexOf(key);
    if (at < 0)
        return symbolText;
    // The key counts as the trailing field only when nothing or the closing quote and bracket
    // follows it. In frameInfo["Gain"] the key starts at 11 and the rest is "], so the id is the
    // first 11 characters, the translation and "] again.
    const QStringView after = QStringView(symbolText).mid(at + key.size());
    if (!after.isEmpty() && after != QLatin1String("\"]"))
        return symbolText;
    return symbolText.left(at) + translation + after.toString();
}

QString MeasurementFunctionsModule::chipMarkup(const QString& symbolText, const QString& style)
{
    // The untranslated symbol goes into both the link target and the alt text, escaped because ROI
    // and frame information symbols contain quotes that would end the attribute.
    const QString link = HtmlEncode(symbolText);
    // The id is percent-encoded first as part of a URL, then HTML-encoded as part of an attribute;
    // the reader undoes these in the opposite order.
    QString markup = QStringLiteral("<a href=\"") + link + QStringLiteral("\"><img src=\"image://function_chip/")
        + HtmlEncode(PercentEncode(chipId(symbolText))) + QStringLiteral("\" alt=\"") + link + u'"';
    if (!style.isEmpty())
        markup += QStringLiteral(" style=\"") + HtmlEncode(style) + u'"';
    return markup + QStringLiteral(" /></a>");
}

QString MeasurementFunctionsModule::chipifyFunction(const QString& expression) const
{
    MeasurementFunctionsModel* model = measurementFunctions();
    QString out = QStringLiteral("<span style=\"vertical-align: middle\">");
    const QChar* cursor = expression.constData();
    const QChar* end = cursor + expression.size();
    while (cursor < end) {
        QString symbol;
        // On success parse_symbol has moved the cursor past the symbol, which is why the loop
        // continues without advancing it again.
        if (FunctionHelper::parse_symbol(symbol, cursor, end)) {
            // A symbol that does not resolve stays text, escaped like any other.
            out += model && model->isValidSymbolName(symbol) ? chipMarkup(symbol) : HtmlEncode(symbol);
            continue;
        }
        if (cursor->unicode() == u'\n')
            out += QStringLiteral("<br/>");
        else
            out += HtmlEncode(QString(*cursor));
        ++cursor;
    }
    return out + QStringLiteral("</span>");
}

namespace {

// Reads the tag whose "<" is at `position` into `out`; returns the position after it.
const QChar* unchipifyTag(QString& out, bool& skip, const QChar* position, const QChar* end)
{
    using H = FunctionHelper;
    // Starts just past the opening bracket; a slash eaten next marks an end tag.
    const QChar* at = position + 1;
    const bool isEnd = H::eat_char(at, u'/', end);
    QString name;
    // Markup without a tag name, such as a doctype or a comment, adds nothing to the formula.
    if (!H::parse_id(name, at, end))
        return H::skipPastTagEnd(at, end);
    if (name == QLatin1String("img")) {
        at = H::eat_space(at, end);
        while (at < end && H::isLetter(*at)) {
            QString attribute;
            QString value;
            at = H::eat_space(H::attrib(attribute, value, at, end), end);
            // Only alt contributes text. The other attributes still have to be parsed to get past
            // them to it.
            if (attribute == QLatin1String("alt"))
                out += value;
        }
    } else if (name == QLatin1String("style")) {
        // Style sheet content is character data between two tags, so it is held back from the
        // opening tag until the closing one.
        skip = !isEnd;
    } else if (name == QLatin1String("body")) {
        // Whatever was gathered from the head, such as a title or line feeds between tags, is
        // thrown away when the body opens.
        if (!isEnd)
            out.clear();
    } else if (name == QLatin1String("br")) {
        out += u'\n';
    }
    return H::skipPastTagEnd(at, end);
}

}  // namespace

QString MeasurementFunctionsModule::unchipifyFunction(const QString& richText)
{
    QString out;
    bool skip = false;
    const QChar* cursor = richText.constData();
    const QChar* end = cursor + richText.size();
    while (cursor < end) {
        const char16_t c = cursor->unicode();
        if (c == u'<')
            cursor = unchipifyTag(out, skip, cursor, end);
        else if (c == u'&')
            cursor = FunctionHelper::entity(out, cursor, end);
        else {
            if (!skip)
                out += *cursor;
            ++cursor;
        }
    }
    // Drops one leading line feed, such as the one rich-text markup can have right after the body
    // tag. Further ones stay: a result starting with two keeps the second.
    if (out.startsWith(u'\n'))
        out.remove(0, 1);
    return out;
}

QString MeasurementFunctionsModule::fixLinks(const QString& richText)
{
    QString out;
    bool insideLink = false;
    const QChar* cursor = richText.constData();
    const QChar* end = cursor + richText.size();
    while (cursor < end) {
        QString name;
        FunctionHelper::Attributes attributes;
        bool isEnd = false;
        // Parsing moves a copy, so text that is no tag leaves the cursor in place and is copied
        // one character at a time.
        const QChar* after = cursor;
        if (!FunctionHelper::parse_tag(name, attributes, isEnd, after, end)) {
            out += *cursor++;
            continue;
        }
        // Link tags are never copied, since chipMarkup gives each image its own link; two images
        // in one link become two links. Other tags inside a link vanish but its text stays: a link
        // around a span holding t comes out as just t.
        if (name == QLatin1String("a"))
            insideLink = !isEnd;
        else if (name == QLatin1String("img"))
            out += chipMarkup(FunctionHelper::get_attrib(QStringLiteral("alt"), attributes),
                FunctionHelper::get_attrib(QStringLiteral("style"), attributes));
        else if (!insideLink)
            out += QStringView(cursor, after - cursor);
        cursor = after;
    }
    return out;
}

QString MeasurementFunctionsModule::translateFromMultipleContexts(const QString& text)
{
    const QByteArray source = text.toUtf8();
    const QString own = QCoreApplication::translate("MeasurementFunctionsModule", source.constData());
    // Qt returns the source text when a context has no translation, so an unchanged result means
    // trying the next context. The last context's answer is returned either way.
    if (own != text)
        return own;
    const QString metadata = MetadataModule::translateFromContext(text);
    if (metadata != text)
        return metadata;
    return MeasFuncVariablesTreeModel::translateFromContext(text);
}

QStringList MeasurementFunctionsModule::usedColors() const
{
    QStringList colors;
    if (MeasurementFunctionsModel* model = measurementFunctions()) {
        // Without a registry the model is null and the list stays empty.
        for (MeasurementFunctionModel* function : model->functions())
            colors.append(function->color().name(QColor::HexRgb));
    }
    return colors;
}

#include "moc_MeasurementFunctionsModule.cpp"
