/*
 * Builds the root object of the interface, wires its models together and decides which workspace
 * the program starts with. The constructor copies the stored drawing settings into the document
 * model and connects them for later changes. The window then asks
 * defaultOrPreviousWorkspaceShouldBeOpened and calls setupWorkspaceAccordingToAppSettings, which
 * follows one route and finally marks the workspace clean. The untitled and dirty flags describe
 * that workspace from then on, and the closing queries read the dirty flag. Window size, messages
 * and acceptance notices are kept here too, with signals that refresh the QML bindings.
 */
#include "Backend.h"

#include "OstrixApplication.h"
#include "WorkspaceTemplate.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "modules/ImageryViewModule.h"
#include "modules/InfoModules.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/InvokeEvent.h"
#include "zvk/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// Takes URL text, not a plain path. Start-up uses it to decide whether the default workspace must
// first be written, and again to see whether it can be opened.
bool localFileExists(const QString& url)
{
    const QString path = dialogpaths::localPath(url);
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

Backend::Backend(QObject* parent)
    : QObject(parent), m_tabs(true, nullptr), m_globalRoiListModel(true, nullptr),
      m_cameraOverviewListModel(true, nullptr), m_openFilesOverviewListModel(true, nullptr),
      m_gatherInfoListModel(true, nullptr), m_paletteCategories(true, nullptr)
{
    // These lists are members without a QObject parent. QML may claim a parentless object it
    // receives and let its garbage collector delete it, which would destroy a member in place;
    // explicit C++ ownership rules that out.
    for (QObject* list : {static_cast<QObject*>(&m_tabs), static_cast<QObject*>(&m_globalRoiListModel),
             static_cast<QObject*>(&m_cameraOverviewListModel), static_cast<QObject*>(&m_openFilesOverviewListModel),
             static_cast<QObject*>(&m_gatherInfoListModel), static_cast<QObject*>(&m_paletteCategories)})
        QJSEngine::setObjectOwnership(list, QJSEngine::CppOwnership);

    ObjectListModel* funcs = m_ostrixModel.measurementFunctions()->funcs();
    connect(funcs, &ObjectListModel::sizeChanged, &m_ostrixModel, &OstrixModel::updateFuncConditionsForAllCameras);
    // Reordering functions leaves the list size unchanged, so sizeChanged alone would miss a move.
    connect(funcs, &QAbstractItemModel::rowsMoved, &m_ostrixModel, &OstrixModel::updateFuncConditionsForAllCameras);
    connect(&m_ostrixModel, &OstrixModel::showAllRoisChanged, this, &Backend::showAllRoisChanged);
    // Works as a pair with the rowsRemoved connection below. The leaving documents are noted while
    // their rows still exist, and their ROI entries are cleared once the rows are gone.
    connect(m_ostrixModel.documents(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { noteDocumentsLeaving(first, last); });
    connect(m_ostrixModel.documents(), &QAbstractItemModel::rowsRemoved, this, &Backend::clearRoisOfDocumentsLeft);

    // The connections below report later changes and not the present values, so the stored
    // settings are copied once by hand.
    m_ostrixModel.setDrawRoiNames(m_appSettingsModel.drawRoiNames());
    m_ostrixModel.setDrawMinMaxMarkers(m_appSettingsModel.drawRoiMaxMin());
    m_ostrixModel.setDrawRoiOnImageStat(m_appSettingsModel.drawOnImageStat());
    connect(&m_appSettingsModel, &AppSettingsModel::drawRoiNamesChanged, &m_ostrixModel,
        [this] { m_ostrixModel.setDrawRoiNames(m_appSettingsModel.drawRoiNames()); });
    connect(&m_appSettingsModel, &AppSettingsModel::drawRoiMaxMinChanged, &m_ostrixModel,
        [this] { m_ostrixModel.setDrawMinMaxMarkers(m_appSettingsModel.drawRoiMaxMin()); });
    connect(&m_appSettingsModel, &AppSettingsModel::drawOnImageStatChanged, &m_ostrixModel,
        [this] { m_ostrixModel.setDrawRoiOnImageStat(m_appSettingsModel.drawOnImageStat()); });

    m_fileDialogHelper = new FileDialogHelper(this);
    m_complexSettingsSaveModel = new ComplexSettingsSaveModel(this, this);
    m_gatherInfoListModel.removeAll();
    m_tabs.removeAll();
    m_workspace.setupBackend(this);
    configureOstrixModelWithAppSettings();
    m_hotkeyMediatorModel = new HotkeyMediatorModel(this, nullptr);

    // The order counts: the string list is derived from the filled categories, and the recently
    // used model further down receives the same category list.
    PaletteHelper::buildCategories(&m_paletteCategories, m_ostrixModel.palettes()->paletteNames());
    m_paletteCategoryStrings = PaletteHelper::buildCategoryStringList(&m_paletteCategories);
    emit paletteCategoriesChanged();

    m_paletteRecentlyUsedModel = new PaletteRecentlyUsedModel(&m_appSettingsModel,
        m_ostrixModel.palettes()->paletteNames(), &m_paletteCategories, this);
}

// Handles the objects that no QObject parent will delete. A waiting module that already has a
// parent is left to it, since deleting it here as well would interfere with that ownership.
Backend::~Backend()
{
    // The mediator has no parent; without this it would outlive the root object.
    delete m_hotkeyMediatorModel;
    // A module still waiting for its frame belongs to this object.
    if (m_newModuleWaitingToBeFramedByUser && !m_newModuleWaitingToBeFramedByUser->parent())
        delete m_newModuleWaitingToBeFramedByUser;
}

// Setting the same text twice in a row signals once, so a repeated message reaches listeners again
// only after the text has changed in between.
void Backend::setMessageBoxTextToShowImmediately(const QString& text)
{
    if (text == m_messageBoxTextToShowImmediately)
        return;
    m_messageBoxTextToShowImmediately = text;
    emit messageBoxTextToShowImmediatelyChanged();
}

void Backend::setWorkspaceUntitled(bool untitled)
{
    if (untitled == m_workspaceUntitled)
        return;
    m_workspaceUntitled = untitled;
    emit workspaceUntitledChanged();
}

// This flag decides, together with the closing setting, whether the workspace is saved or the user
// is asked.
void Backend::setWorkspaceDirty(bool dirty)
{
    if (dirty == m_workspaceDirty)
        return;
    m_workspaceDirty = dirty;
    emit workspaceDirtyChanged();
}

// The maximised flag must be set before the new size arrives. With 1200 stored, a width of 1920
// reported after setIsMaximized(true) is dropped and 1200 remains for restoring; reported before
// it, 1920 would replace the normal width.
void Backend::setWindowWidth(int width)
{
    if (m_isMaximized || m_isFullScreen || width == m_windowWidth)
        return;
    m_windowWidth = width;
    emit windowWidthChanged();
}

// Follows the same rule as the width, so the two stored values stay a matching pair.
void Backend::setWindowHeight(int height)
{
    if (m_isMaximized || m_isFullScreen || height == m_windowHeight)
        return;
    m_windowHeight = height;
    emit windowHeightChanged();
}

// Changes the flag alone. The stored width and height keep the last normal size while the window
// is maximised.
void Backend::setIsMaximized(bool maximized)
{
    if (maximized == m_isMaximized)
        return;
    m_isMaximized = maximized;
    emit isMaximizedChanged();
}

void Backend::setIsFullScreen(bool fullScreen)
{
    if (fullScreen == m_isFullScreen)
        return;
    m_isFullScreen = fullScreen;
    emit isFullScreenChanged();
}

void Backend::setInitialWindowSizingDone(bool done)
{
    if (done == m_initialWindowSizingDone)
        return;
    m_initialWindowSizingDone = done;
    emit initialWindowSizingDoneChanged();
}

void Backend::setFileDropAreaVisible(bool visible)
{
    if (visible == m_fileDropAreaVisible)
        return;
    m_fileDropAreaVisible = visible;
    emit fileDropAreaVisibleChanged();
}

// The cast gives null when the process runs with another application class; that case then reads
// as no file given.
QString Backend::fileToOpen() const
{
    auto* app = qobject_cast<OstrixApplication*>(QCoreApplication::instance());
    return app ? app->fileToOpen() : QString();
}

void Backend::configureOstrixModelWithAppSettings()
{
    // The constructor copies this limit once and, unlike the drawing settings, makes no connection
    // for it.
    m_ostrixModel.recordMemoryLimit()->setLimitGiB(m_appSettingsModel.recordMemoryLimit());
}

bool Backend::defaultOrPreviousWorkspaceShouldBeOpened() const
{
    // A file on the command line outranks the stored choice, as it does in
    // setupWorkspaceAccordingToAppSettings.
    if (!fileToOpen().isEmpty())
        return true;
    switch (m_appSettingsModel.loadWhichWorkspaceWhenOpeningApp()) {
    case AppSettingsModel::LOAD_DEFAULT_WORKSPACE:
        return true;
    case AppSettingsModel::LOAD_PREVIOUS_WORKSPACE:
        // Tests that a name is stored, not that the file still exists; the existence test comes
        // later, during setup.
        return !m_appSettingsModel.workspaceFilename().isEmpty();
    default:
        return false;
    }
}

void Backend::openWorkspaceFrom(const QString& url)
{
    // The switch flag encloses both the change of URL and the loading, so code that consults it
    // sees them as one step. The URL is set first, so the workspace already carries its new
    // location while it loads.
    m_workspace.setSwitchInProgress(true);
    m_workspace.setUrl(url);
    m_workspace.open(url);
    m_workspace.setSwitchInProgress(false);
}

void Backend::openOneFileWorkspace(const QString& fileToOpen)
{
    QFile templateFile(QStringLiteral(":/single_template.qzrwsp"));
    if (!templateFile.open(QIODevice::ReadOnly)) {
        zvk::logger().WriteLine("The one-file workspace template cannot be read.");
        return;
    }
    const QString name = QUrl(fileToOpen).fileName(QUrl::FullyDecoded);
    const QByteArray workspaceText = fillWorkspaceTemplate(templateFile.readAll(), name, fileToOpen);
    QTemporaryFile temporary;
    if (!temporary.open() || temporary.write(workspaceText) != workspaceText.size() || !temporary.flush()) {
        zvk::logger().WriteLine("The one-file workspace cannot be written to a temporary file.");
        return;
    }
    m_ostrixModel.quickCollection()->addRecentItem(fileToOpen);
    setWorkspaceUntitled(true);
    m_workspace.setSwitchInProgress(true);
    m_workspace.open(QUrl::fromLocalFile(temporary.fileName()).toString());
    m_workspace.setSwitchInProgress(false);
}

// Takes the first route that applies: a file from the command line, the default workspace, a new
// one, then the previous one. A workspace file from the command line is opened here, while another
// file is passed to the main window by signal.
void Backend::setupWorkspaceAccordingToAppSettings()
{
    const int which = m_appSettingsModel.loadWhichWorkspaceWhenOpeningApp();
    const QString previous = m_appSettingsModel.workspaceFilename();
    // Choosing the previous workspace with no name stored yet counts as choosing the default.
    const bool useDefault = which == AppSettingsModel::LOAD_DEFAULT_WORKSPACE
        || (which == AppSettingsModel::LOAD_PREVIOUS_WORKSPACE && previous.isEmpty());
    const QString file = fileToOpen();
    if (!file.isEmpty()) {
        if (file.endsWith(QLatin1String(".qzrwsp"))) {
            setWorkspaceUntitled(false);
            openWorkspaceFrom(file);
        } else {
            // The main window opens the file as File > Open does; the one-file workspace
            // template stays for the start-up code to take over.
            setWorkspaceUntitled(true);
            emit openFileRequested(file);
        }
    } else if (useDefault) {
        const QString url = m_ostrixModel.configDir() + QStringLiteral("/default.qzrwsp");
        // A missing default workspace is created by saving the current state under its name, then
        // opened like an existing one.
        if (!localFileExists(url)) {
            // On a first start the configuration folder does not exist yet.
            QDir().mkpath(dialogpaths::localPath(m_ostrixModel.configDir()));
            m_workspace.save(url, true);
        }
        // Checks the disk again instead of relying on the save: if the folder could not be made or
        // written, the session goes on untitled.
        if (localFileExists(url)) {
            setWorkspaceUntitled(false);
            openWorkspaceFrom(url);
        } else {
            setWorkspaceUntitled(true);
        }
    } else if (which == AppSettingsModel::CREATE_NEW_WORKSPACE) {
        m_workspace.obliterate();
        setWorkspaceUntitled(true);
    } else if (which == AppSettingsModel::LOAD_PREVIOUS_WORKSPACE && localFileExists(previous)) {
        // Reached when the stored name still leads to a file. If that file has gone, the last
        // branch keeps the current state as untitled and does not turn to the default.
        setWorkspaceUntitled(false);
        openWorkspaceFrom(previous);
    } else {
        setWorkspaceUntitled(true);
    }
    // Must stay last: opening or building the workspace may mark it dirty, and the user would then
    // be asked to save something they never changed.
    setWorkspaceDirty(false);
}

// At most one of this and workspaceShouldSaveWhenClosing is true, as they compare the same setting
// with different values. When both are false, neither asks for a save, either because the
// workspace is clean or because another choice is stored.
bool Backend::workspaceNeedsConfirmationToSave() const
{
    return m_workspaceDirty && m_appSettingsModel.saveWorkspaceWhenClosing() == AppSettingsModel::ASK_TO_SAVE_WORKSPACE;
}

bool Backend::workspaceShouldSaveWhenClosing() const
{
    return m_workspaceDirty && m_appSettingsModel.saveWorkspaceWhenClosing() == AppSettingsModel::ALWAYS_SAVE_WORKSPACE;
}

void Backend::stopMovieExports()
{
    for (const ModuleRef& ref : allModules()) {
        // The kind test is what makes the static_cast below valid, so it must come first.
        if (ref.module->kind() != ModuleKind::IMAGERY_VIEW)
            continue;
        DocumentModel* document = static_cast<ImageryViewModule*>(ref.module)->documentModel();
        if (document && document->isExporting())
            document->stopExport();
    }
}

void Backend::closeAllOpenFiles()
{
    m_openFilesOverviewListModel.removeAll();
}

void Backend::openUsersManual()
{
    QSettings settings;
    // The full locale name is kept for the messages, while the shortened code serves just the file
    // name: "fr_FR" is shown, "FR" is looked up.
    QString language = QLocale::system().name();
    const QString overrideCode = settings.value(QStringLiteral("overrideLanguageTsFileCode")).toString();
    if (settings.value(QStringLiteral("overrideLanguage"), false).toBool() && !overrideCode.isEmpty())
        language = overrideCode;
    // "de_DE" becomes "DE". Chinese keeps its region because its manuals differ by it: "zh_TW" is
    // uppercased to "ZH_TW", and the character at index 2 is then replaced to give "ZH-TW".
    QString code = language.toUpper().left(2);
    if (code == QLatin1String("ZH"))
        code = language.toUpper().replace(2, 1, QLatin1Char('-'));
    // The code becomes part of a file path: anything but a language code (as "DE" or
    // "ZH-TW"), from a hand-edited store or a locale as "C", falls back to the English
    // manual. Such a language has no manual of its own, so the English one is shown in its
    // place, and the user told so.
    static const QRegularExpression codeForm(QStringLiteral("^[A-Z]{2}(-[A-Z]{2})?$"));
    // Remembered before the code is overwritten. After the fallback both paths name the English
    // manual, and without this flag it would open with no word to the user.
    const bool ownCode = codeForm.match(code).hasMatch();
    if (!ownCode)
        code = QStringLiteral("EN");
    const QString docDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc");
    // cleanPath resolves the ".." as text: a program in /opt/app/bin looks in /opt/app/share/doc.
    const QString localManual = QDir::cleanPath(docDir + QStringLiteral("/Vyra_Velmora_") + code + QStringLiteral(".pdf"));
    const QString englishManual = QDir::cleanPath(docDir + QStringLiteral("/Vyra_Velmora_EN.pdf"));
    if (ownCode && QFileInfo::exists(localManual)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(localManual));
    } else if (QFileInfo::exists(englishManual)) {
        setMessageBoxTextToShowImmediately(
            tr("There is no user manual available for this locale: %1. Showing the English version instead.").arg(language));
        QDesktopServices::openUrl(QUrl::fromLocalFile(englishManual));
    } else {
        setMessageBoxTextToShowImmediately(tr("There is no user manual available for this locale: %1.").arg(language));
        QDesktopServices::openUrl(QUrl::fromLocalFile(localManual));
    }
}

void Backend::openKeloTool()
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/KeloTool"));
    // Requires a file, so a folder of that name is ignored. The detached process keeps running
    // after this program ends.
    if (QFileInfo(path).isFile())
        QProcess::startDetached(path, {});
}

void Backend::triggerWindowIsNoLongerMaximized(int width, int height)
{
    // Passes the size on without storing it; the stored size changes through its setters.
    emit windowIsNoLongerMaximized(width, height);
}

bool Backend::prereleaseNoticeAccepted() const
{
    // Acceptance is stored as a version text, not as a yes or no, so it holds for one version and
    // lapses after an update.
    return QSettings().value(QStringLiteral("prereleaseNoticeAccepted")).toString() == QLatin1String(applicationVersion);
}

void Backend::setPrereleaseNoticeAccepted(bool accepted)
{
    QSettings().setValue(QStringLiteral("prereleaseNoticeAccepted"),
        accepted ? QString::fromLatin1(applicationVersion) : QString(""));
    // Signals on each call without comparing first, unlike the plain setters above. Two signals
    // are needed because the visibility of the notice is computed from the acceptance.
    emit prereleaseNoticeAcceptedChanged();
    emit showPrereleasedNoticeChanged();
}

bool Backend::showPrereleaseNotice() const
{
    // isPrerelease is a constant false at present, so the notice stays hidden whatever is stored.
    return isPrerelease() && !prereleaseNoticeAccepted();
}

bool Backend::licenseAccepted() const
{
    // Compares versions in the same way as the prerelease notice but under its own key, so
    // accepting one does not accept the other.
    return QSettings().value(QStringLiteral("licenseAccepted")).toString() == QLatin1String(applicationVersion);
}

void Backend::setLicenseAccepted(bool accepted)
{
    QSettings().setValue(QStringLiteral("licenseAccepted"), accepted ? QString::fromLatin1(applicationVersion) : QString(""));
    emit licenseAcceptedChanged();
    emit showLicenseChanged();
}

bool Backend::event(QEvent* event)
{
    // Handled invoke events stop here. The rest must reach QObject::event, which carries out
    // queued signal calls and deleteLater.
    if (dispatchInvokeEvent(event))
        return true;
    return QObject::event(event);
}

#include "moc_Backend.cpp"
