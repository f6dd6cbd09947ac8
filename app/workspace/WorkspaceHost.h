#pragma once
/// \file
/// `WorkspaceHost`: what the workspace asks of the root object whose tabs it fills, saves
/// and empties.

#include "layout/LayoutHost.h"

#include <QString>

class AppSettingsModel;
class DocumentModel;
class ModuleNamingUtility;
class ObjectListModel;
class Tab;
class Workspace;

/// The root object's side of the workspace, beyond what the layout asks: the window's
/// geometry, the workspace flags, the module numbering and the open-files overview that
/// a workspace file stores and restores. The root object hands itself to its workspace
/// (and the closing dialog's model), so that they know neither the root object nor what it
/// includes. GUI thread only.
class WorkspaceHost : public LayoutHost {
public:
    /// The smallest window the geometry of a workspace file restores.
    static constexpr int minimumWindowWidth() { return 1200; }
    static constexpr int minimumWindowHeight() { return 800; }

    virtual AppSettingsModel* appSettingsModel() = 0;
    /// The one workspace, which the closing dialog's model saves.
    virtual Workspace* workspace() = 0;
    /// The tab at `index` of the owning list.
    virtual Tab* tabAt(int index) const = 0;
    virtual ModuleNamingUtility* moduleNamingUtility() = 0;
    virtual ObjectListModel* openFilesOverviewListModel() = 0;
    virtual void addOpenFilesOverview(const QString& fileUrl, const QString& fileName, DocumentModel* document) = 0;
    virtual void setWorkspaceUntitled(bool untitled) = 0;
    virtual void setWorkspaceDirty(bool dirty) = 0;
    virtual void setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults() = 0;

    virtual int windowWidth() const = 0;
    virtual void setWindowWidth(int width) = 0;
    virtual int windowHeight() const = 0;
    virtual void setWindowHeight(int height) = 0;
    virtual bool isMaximized() const = 0;
    virtual void setIsMaximized(bool maximized) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setIsFullScreen(bool fullScreen) = 0;
    virtual void setInitialWindowSizingDone(bool done) = 0;
};
