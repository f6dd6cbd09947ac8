#pragma once
/// \file
/// `LayoutHost`: what tabs, frames and modules ask of the root object that holds them.

#include <QString>

class DocumentModel;
class DocumentRegistry;
class Module;
class ModuleOptions;
class ObjectListModel;
class QObject;
class QQuickItem;
class RoiModel;

/// The root object's side of the layout. The root object hands itself to each tab it
/// creates (and the workspace and the closing dialog's model), so that the layout builds
/// modules and reaches the application-wide models without knowing the root object or the
/// modules' classes. GUI thread only.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;

    /// The root object as the interface sees it: the "backend" of every module's view.
    virtual QObject* hostObject() = 0;
    /// The registry of open documents the modules are made with.
    virtual DocumentRegistry* documentRegistry() = 0;
    /// The settings ask the user before a document's settings are stored in its file.
    virtual bool asksToSaveSettingsToFiles() = 0;
    /// The options the next new module is built with.
    virtual ModuleOptions* newModuleOptions() = 0;
    /// The owning list of tabs.
    virtual ObjectListModel* tabs() = 0;
    virtual void setSelectedTabIndex(int index) = 0;
    /// Says after the tab list changed behind the root object's back.
    virtual void notifyNumberOfTabsOpenChanged() = 0;
    virtual void setMessageBoxTextToShowImmediately(const QString& text) = 0;
    /// A new module of `kind` (a `ModuleKind` value) built with `options`; null for a kind
    /// that cannot be built this way. The caller owns it.
    virtual Module* createFrameModule(int kind, const QString& name, DocumentModel* document,
        const QString& fileName, RoiModel* roi, bool useAllRois, ModuleOptions* options) = 0;
    /// A module's view was made, or is about to be deleted (the module deletes it after this).
    virtual void moduleViewCreated(QQuickItem* view) = 0;
    virtual void moduleViewDestroyed(QQuickItem* view) = 0;
};
