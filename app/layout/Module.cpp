#include "Module.h"

#include "DocumentRegistry.h"
#include "Frame.h"
#include "LayoutHost.h"
#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

namespace {

QString lastPathSegment(const QString& text)
{
    return QUrl(text, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
}

// A view is the collector's while it lives, and only its delete's once it goes: a handler
// inside it run by the delete may start a collection, and the collector, finding the view
// no script holds, would take its context from under the destructor (the engine crashes).
void deleteViewLater(QQuickItem* view)
{
    QJSEngine::setObjectOwnership(view, QJSEngine::CppOwnership);
    view->deleteLater();
}

} // namespace

void ViewIncubator::statusChanged(Status status)
{
    if (status != QQmlIncubator::Ready)
        return;
    QObject* created = object();
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        // Not something a frame can show; let the engine collect it.
        QJSEngine::setObjectOwnership(created, QJSEngine::JavaScriptOwnership);
        return;
    }
    m_module->viewIncubated(item);
}

void ViewIncubator::setInitialState(QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    Frame* frame = m_module->frame();
    QQuickItem* container = frame ? frame->container() : nullptr;
    if (!item || !container)
        return;
    // The frame shows it when its module is the selected one.
    item->setVisible(false);
    item->setParentItem(container);
}

Module::Module(ModuleKind::ModuleKindEnum kind, const QString& name)
    : m_kind(kind), m_name(lastPathSegment(name)), m_defaultName(m_name), m_incubator(this)
{
}

Module::~Module()
{
    // A view still being made when its module goes (its tab closed, the workspace replaced,
    // the program ending) is given up while the engine lives: an incubator dropped while
    // loading leaves the engine counting a creation in progress up to its own end, and what
    // the view had made so far behind.
    if (m_incubator.isLoading() && m_viewEngine)
        m_incubator.clear();
    // A module deleted with its frame (a tab going away) never had destroyView called;
    // its view must not outlive it showing a dead model.
    if (m_view)
        deleteViewLater(m_view);
}

Frame* Module::frame() const
{
    return qobject_cast<Frame*>(parent());
}

void Module::setFrame(Frame* frame)
{
    if (parent() == frame)
        return;
    setParent(frame);
    emit frameChanged();
}

LayoutHost* Module::frameBackend() const
{
    Frame* f = frame();
    return f ? f->backend() : nullptr;
}

void Module::setName(const QString& name)
{
    m_name = name;
    emit nameChanged();
}

void Module::setDefaultName(const QString& name)
{
    m_defaultName = name;
    emit defaultNameChanged();
}

void Module::setSourceCameraIdentity(const QString& identity)
{
    const QString segment = lastPathSegment(identity);
    if (segment == sourceCameraIdentity())
        return;
    m_sourceCameraIdentity = segment;
    emit sourceCameraIdentityChanged();
}

#define ZVK_STORE_AND_SIGNAL(field, value, signal) \
    do {                                           \
        if ((field) == (value))                    \
            return;                                \
        (field) = (value);                         \
        emit signal();                             \
    } while (false)

DocumentModel* Module::documentModelToBeAdded() const
{
    return m_documentModelToBeAdded.data();
}

RoiModel* Module::roiModelToBeAdded() const
{
    return m_roiModelToBeAdded.data();
}

void Module::setDocumentModelToBeAdded(DocumentModel* document)
{
    if (document == m_documentModelToBeAdded)
        return;
    // A document that closes is forgotten, so that no view made later reads it.
    disconnect(m_documentToBeAddedClosed);
    m_documentModelToBeAdded = document;
    if (document)
        m_documentToBeAddedClosed
            = connect(document, &DocumentModel::closed, this, [this] { setDocumentModelToBeAdded(nullptr); });
    emit documentModelToBeAddedChanged();
}

void Module::setRoiModelToBeAdded(RoiModel* roi)
{
    if (roi == m_roiModelToBeAdded)
        return;
    disconnect(m_roiToBeAddedRemoved);
    m_roiModelToBeAdded = roi;
    if (roi)
        m_roiToBeAddedRemoved = connect(roi, &RoiModel::removed, this, [this] { setRoiModelToBeAdded(nullptr); });
    emit roiModelToBeAddedChanged();
}

void Module::setFunctionModelToBeAdded(MeasurementFunctionModel* function)
{
    ZVK_STORE_AND_SIGNAL(m_functionModelToBeAdded, function, functionModelToBeAddedChanged);
}

void Module::setAnalysisOnlyAcceptsDocsAndNoRois(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_analysisOnlyAcceptsDocsAndNoRois, value, analysisOnlyAcceptsDocsAndNoRoisChanged);
}

void Module::setRoiAnalysisCanBeAdded(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_roiAnalysisCanBeAdded, value, roiAnalysisCanBeAddedChanged);
}

void Module::setFunctionAnalysisCanBeAdded(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_functionAnalysisCanBeAdded, value, functionAnalysisCanBeAddedChanged);
}

void Module::setAcceptsNothing(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_acceptsNothing, value, acceptsNothingChanged);
}

void Module::setDisplayMessage(const QString& message)
{
    if (message == displayMessage())
        return;
    m_displayMessage = message;
    emit displayMessageChanged();
}

void Module::setNotifyUserThatModuleWasAddedOrMoved(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_notifyUserThatModuleWasAddedOrMoved, value, notifyUserThatModuleWasAddedOrMovedChanged);
}

void Module::setQmlLoaderDone(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_qmlLoaderDone, value, qmlLoaderDoneChanged);
}

void Module::setAttemptToCloseMe(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_attemptToCloseMe, value, attemptToCloseMeChanged);
}

void Module::setCanRespondToHotkeys(bool value)
{
    ZVK_STORE_AND_SIGNAL(m_canRespondToHotkeys, value, canRespondToHotkeysChanged);
}

void Module::setTextSize(TextSize::TextSizeEnum size)
{
    ZVK_STORE_AND_SIGNAL(m_textSize, size, textSizeChanged);
}

void Module::setViewLoading(bool loading)
{
    ZVK_STORE_AND_SIGNAL(m_viewLoading, loading, viewLoadingChanged);
}

void Module::setView(QQuickItem* view)
{
    if (m_view.data() == view)
        return;
    m_view = view;
    emit viewChanged();
}

void Module::setPixelSize(unsigned size)
{
    if (size == m_pixelSize)
        return;
    m_pixelSize = size;
    emit pixelSizeChanged();
    updateTextSizeFromPixelSize();
}

#undef ZVK_STORE_AND_SIGNAL

void Module::updateTextSizeFromPixelSize()
{
    switch (m_pixelSize) {
    case mediumPixelSize():
        m_textSize = TextSize::MEDIUM;
        break;
    case largePixelSize():
        m_textSize = TextSize::LARGE;
        break;
    default:
        m_textSize = TextSize::SMALL;
        break;
    }
    emit textSizeChanged();
}

void Module::updatePixelSizeFromTextSize()
{
    switch (m_textSize) {
    case TextSize::MEDIUM:
        m_pixelSize = mediumPixelSize();
        break;
    case TextSize::LARGE:
        m_pixelSize = largePixelSize();
        break;
    default:
        m_pixelSize = smallPixelSize();
        break;
    }
    emit pixelSizeChanged();
}

QQuickItem* Module::view()
{
    if (!m_view && !m_viewLoading)
        createView();
    return m_view;
}

void Module::createView()
{
    setViewLoading(true);
    Frame* owner = frame();
    QQuickItem* container = owner ? owner->container() : nullptr;
    QQmlEngine* engine = container ? qmlEngine(container) : nullptr;
    if (!engine) {
        // Nowhere to show it yet; the frame's view asks again once it has registered.
        setViewLoading(false);
        return;
    }
    QQmlComponent component(engine, QUrl(qmlSourceFile()));
    if (!component.isReady()) {
        qDebug() << "Failed to load component: " << qmlSourceFile();
        for (const QQmlError& error : component.errors())
            qDebug() << error;
        return;
    }
    LayoutHost* backend = owner->backend();
    QVariantMap initial;
    initial.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(this));
    initial.insert(QStringLiteral("moduleModel"), QVariant::fromValue<QObject*>(this));
    initial.insert(QStringLiteral("backend"), QVariant::fromValue<QObject*>(backend ? backend->hostObject() : nullptr));
    DocumentRegistry* registry = backend ? backend->documentRegistry() : nullptr;
    initial.insert(
        QStringLiteral("ostrixModel"), QVariant::fromValue<QObject*>(registry ? registry->registryObject() : nullptr));
    m_incubator.setInitialProperties(initial);
    m_viewEngine = engine;
    QQmlContext* context = container->window() ? qmlContext(container->window()) : nullptr;
    if (!context)
        context = qmlContext(container);
    component.create(m_incubator, context);
}

void Module::viewIncubated(QQuickItem* view)
{
    setView(view);
    setViewLoading(false);
    setQmlLoaderDone(true);
    emit viewLoaded();
    if (LayoutHost* backend = frameBackend())
        backend->moduleViewCreated(view);
    QJSEngine::setObjectOwnership(view, QJSEngine::JavaScriptOwnership);
}

void Module::destroyView()
{
    if (!m_view)
        return;
    const QPointer<QQuickItem> view = m_view;
    m_view = nullptr;
    if (LayoutHost* backend = frameBackend())
        backend->moduleViewDestroyed(view);
    if (view)
        deleteViewLater(view);
}

void Module::sendSignalToFocusOnMe()
{
    if (m_view)
        emit focusOnMe();
}

#include "moc_Module.cpp"
