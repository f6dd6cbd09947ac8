/*
 * Keeps the list of open documents and the active one, and registers the QML types of two URIs.
 * Closing a document runs in a fixed order: it leaves the list, the active document is replaced if
 * needed, `closed` is emitted, and deletion is left to the event loop. Opening one ends in a log
 * line and the `openFailed` signal.
 */
#include "RegistryServices.h"

#include "DocumentServices.h"
#include "PlotServices.h"
#include "zvk/Log.h"

#include <QJSEngine>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QUrl>
#include <QtQml>

OstrixModel::OstrixModel(QObject* parent)
    : QObject(parent), m_documents(true, nullptr), m_functionViews(true, nullptr), m_palettes(this),
      m_quickCollection(this), m_recordMemoryLimit(this), m_measurementFunctions(this)
{
    // Both lists are members built without a QObject parent. Explicit C++ ownership keeps the QML
    // engine from ever garbage-collecting memory that belongs to this object.
    QJSEngine::setObjectOwnership(&m_documents, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_functionViews, QJSEngine::CppOwnership);
}

OstrixModel::~OstrixModel() = default;

DocumentModel* OstrixModel::createDocument(const QString& url)
{
    const QString message = tr("Opening recordings is not available yet.");
    // The log line carries the URL and stays untranslated; the translated text goes out with the
    // signal.
    zvk::logger().WriteLine(("Cannot open " + url + ": the document engine is not available yet.").toStdString());
    emit openFailed(url, message);
    return nullptr;
}

void OstrixModel::deleteDocument(DocumentModel* document)
{
    // `detach` also serves as the membership test, so a document that is not listed is neither
    // signalled nor deleted.
    if (!document || !m_documents.detach(document))
        return;
    // The document has already left the list, so index 0 cannot give it back: closing A of [A, B]
    // while A is active makes B active.
    if (m_activeDocument == document) {
        m_activeDocument = static_cast<DocumentModel*>(m_documents.at(0));
        emit activeDocumentChanged();
    }
    // Emitted after the list and the active document are up to date. `deleteLater` keeps the
    // pointer valid for slots that run directly.
    emit document->closed(document);
    document->deleteLater();
}

QString OstrixModel::configDir() const
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Strips repeated slashes, so "/a/b//" becomes "/a/b"; the size test keeps a lone "/" from
    // becoming empty.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return QUrl::fromLocalFile(dir).toString();
}

void OstrixModel::setShowAllRois(bool show)
{
    if (show == m_showAllRois)
        return;
    m_showAllRois = show;
    emit showAllRoisChanged();
}

void zvkirInitPlugin(QQmlEngine*)
{
    constexpr const char* uri = "com.vyra.zvkir";
    qmlRegisterType<OstrixModel>(uri, 1, 0, "OstrixModel");
    qmlRegisterType<DocumentModel>(uri, 1, 0, "DocumentModel");
    qmlRegisterType<RoiImageView>(uri, 1, 0, "RoiImageView");
    qmlRegisterType<RoiModel>(uri, 1, 0, "RoiModel");
    qmlRegisterType<LineProfileItemModel>(uri, 1, 0, "LineProfileItemModel");
    // Uncreatable types can be named in QML, for their enumerations or as property types, but an
    // attempt to instantiate one fails with the given text.
    qmlRegisterUncreatableType<TemporalPlotItemModel>(uri, 1, 0, "TemporalPlotItemModel",
        QStringLiteral("Must create with TemporalPlotModel."));
    qmlRegisterType<QuickCollectionModel>(uri, 1, 0, "QuickCollectionModel");
    qmlRegisterUncreatableType<MeasurementFunctionModel>(uri, 1, 0, "MeasurementFunctionModel",
        QStringLiteral("Must create through MeasurementFunctionsModel."));
    qmlRegisterUncreatableType<MeasurementFunctionsModel>(uri, 1, 0, "MeasurementFunctionsModel",
        QStringLiteral("Must get from parent model."));
    zvkuiInitPlugin();
}

void zvkuiInitPlugin()
{
    qmlRegisterType<QRegularExpressionValidator>("com.vyra.zvkui", 1, 0, "RegularExpressionValidator");
}
