#pragma once
/// \file
/// A frame of a tab: an ordered list of modules of which one is selected and shown.

#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class DocumentModel;
class LayoutHost;
class Module;
class RoiModel;
class Tab;

/// One frame of a tab. Its parent is its tab; it owns its modules (owning list, and the
/// modules' parent while attached). Setters store and signal only on a change; an index
/// outside its list does nothing (setters) or answers false or -1 (queries). The merge,
/// collapse and popup flags are set by the tab after every layout change. GUI thread.
class Frame : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("layout/Module.h")
    Q_MOC_INCLUDE("layout/Tab.h")
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("document/models/RoiModel.h")
    Q_PROPERTY(QQuickItem* container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(Tab* tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QObject* backend READ backendObject CONSTANT)
    Q_PROPERTY(ObjectListModel* modules READ modules CONSTANT)
    Q_PROPERTY(Module* selectedModule READ selectedModule NOTIFY selectedModuleChanged)
    Q_PROPERTY(int selectedModuleIndex READ selectedModuleIndex WRITE setSelectedModuleIndex NOTIFY selectedModuleIndexChanged)
    Q_PROPERTY(bool mayReceiveModule READ mayReceiveModule WRITE setMayReceiveModule NOTIFY mayReceiveModuleChanged)
    Q_PROPERTY(bool isSendingModule READ isSendingModule WRITE setIsSendingModule NOTIFY isSendingModuleChanged)
    Q_PROPERTY(QString nameOfModuleBeingMovedOrInserted READ nameOfModuleBeingMovedOrInserted WRITE setNameOfModuleBeingMovedOrInserted NOTIFY nameOfModuleBeingMovedOrInsertedChanged)
    Q_PROPERTY(int kindOfModuleBeingMovedOrInserted READ kindOfModuleBeingMovedOrInserted WRITE setKindOfModuleBeingMovedOrInserted NOTIFY kindOfModuleBeingMovedOrInsertedChanged)
    Q_PROPERTY(bool highlightFrame READ highlightFrame WRITE setHighlightFrame NOTIFY highlightFrameChanged)
    Q_PROPERTY(double percentageLayoutWidth READ percentageLayoutWidth WRITE setPercentageLayoutWidth NOTIFY percentageLayoutWidthChanged)
    Q_PROPERTY(double percentageLayoutHeight READ percentageLayoutHeight WRITE setPercentageLayoutHeight NOTIFY percentageLayoutHeightChanged)
    Q_PROPERTY(bool canMergeUp READ canMergeUp WRITE setCanMergeUp NOTIFY canMergeUpChanged)
    Q_PROPERTY(bool canMergeDown READ canMergeDown WRITE setCanMergeDown NOTIFY canMergeDownChanged)
    Q_PROPERTY(bool canMergeLeft READ canMergeLeft WRITE setCanMergeLeft NOTIFY canMergeLeftChanged)
    Q_PROPERTY(bool canMergeRight READ canMergeRight WRITE setCanMergeRight NOTIFY canMergeRightChanged)
    Q_PROPERTY(int mergeUpDestinationLayoutType READ mergeUpDestinationLayoutType WRITE setMergeUpDestinationLayoutType NOTIFY mergeUpDestinationLayoutTypeChanged)
    Q_PROPERTY(int mergeDownDestinationLayoutType READ mergeDownDestinationLayoutType WRITE setMergeDownDestinationLayoutType NOTIFY mergeDownDestinationLayoutTypeChanged)
    Q_PROPERTY(int mergeLeftDestinationLayoutType READ mergeLeftDestinationLayoutType WRITE setMergeLeftDestinationLayoutType NOTIFY mergeLeftDestinationLayoutTypeChanged)
    Q_PROPERTY(int mergeRightDestinationLayoutType READ mergeRightDestinationLayoutType WRITE setMergeRightDestinationLayoutType NOTIFY mergeRightDestinationLayoutTypeChanged)
    Q_PROPERTY(bool canCollapseUp READ canCollapseUp WRITE setCanCollapseUp NOTIFY canCollapseUpChanged)
    Q_PROPERTY(bool canCollapseDown READ canCollapseDown WRITE setCanCollapseDown NOTIFY canCollapseDownChanged)
    Q_PROPERTY(bool canCollapseLeft READ canCollapseLeft WRITE setCanCollapseLeft NOTIFY canCollapseLeftChanged)
    Q_PROPERTY(bool canCollapseRight READ canCollapseRight WRITE setCanCollapseRight NOTIFY canCollapseRightChanged)
    Q_PROPERTY(int collapseUpDestinationLayoutType READ collapseUpDestinationLayoutType WRITE setCollapseUpDestinationLayoutType NOTIFY collapseUpDestinationLayoutTypeChanged)
    Q_PROPERTY(int collapseDownDestinationLayoutType READ collapseDownDestinationLayoutType WRITE setCollapseDownDestinationLayoutType NOTIFY collapseDownDestinationLayoutTypeChanged)
    Q_PROPERTY(int collapseLeftDestinationLayoutType READ collapseLeftDestinationLayoutType WRITE setCollapseLeftDestinationLayoutType NOTIFY collapseLeftDestinationLayoutTypeChanged)
    Q_PROPERTY(int collapseRightDestinationLayoutType READ collapseRightDestinationLayoutType WRITE setCollapseRightDestinationLayoutType NOTIFY collapseRightDestinationLayoutTypeChanged)
    Q_PROPERTY(bool dimmed READ dimmed WRITE setDimmed NOTIFY dimmedChanged)
    Q_PROPERTY(bool canDisplayPopupAboveFrame READ canDisplayPopupAboveFrame WRITE setCanDisplayPopupAboveFrame NOTIFY canDisplayPopupAboveFrameChanged)
    Q_PROPERTY(bool canDisplayPopupBelowFrame READ canDisplayPopupBelowFrame WRITE setCanDisplayPopupBelowFrame NOTIFY canDisplayPopupBelowFrameChanged)
    Q_PROPERTY(bool canDisplayPopupToLeftOfFrame READ canDisplayPopupToLeftOfFrame WRITE setCanDisplayPopupToLeftOfFrame NOTIFY canDisplayPopupToLeftOfFrameChanged)
    Q_PROPERTY(bool canDisplayPopupToRightOfFrame READ canDisplayPopupToRightOfFrame WRITE setCanDisplayPopupToRightOfFrame NOTIFY canDisplayPopupToRightOfFrameChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool actionBarEnabled READ actionBarEnabled WRITE setActionBarEnabled NOTIFY actionBarEnabledChanged)

public:
    explicit Frame(Tab* tab);
    ~Frame() override;

    Tab* tab() const;
    /// The root object that holds the tab; null without one.
    LayoutHost* backend() const { return m_backend; }
    /// The same as the interface sees it.
    QObject* backendObject() const;
    ObjectListModel* modules() { return &m_modules; }
    int moduleCount() const { return m_modules.size(); }
    Module* moduleAt(int index) const;
    /// The module at the selected index, null when the index is not inside the list.
    Module* selectedModule() const;
    int selectedModuleIndex() const { return m_selectedModuleIndex; }
    void setSelectedModuleIndex(int index) { setSelectedModuleIndexEx(index, false); }
    /// Stores the index and signals `selectedModuleIndexChanged` then
    /// `selectedModuleChanged`, when forced or when the index changes.
    void setSelectedModuleIndexEx(int index, bool force);

    /// Makes this frame the module's parent and appends it; with `select` the new last
    /// module becomes selected.
    void attachModule(Module* module, bool select);
    /// Makes this frame the module's parent and inserts it at `index` (clamped to the
    /// list); the selected module stays the one it was.
    void insertModule(Module* module, int index);
    /// Takes the module out without deleting it (parent cleared) and selects the new last
    /// module, forced.
    void detachModule(Module* module);
    int findModuleIndex(Module* module) const;
    /// Destroys the module's view, removes the module and deletes it later, then selects
    /// the module that took its place (or the new last one, or none).
    Q_INVOKABLE void deleteModule(Module* module);
    /// Creates a module of `kind` with the root object's pending creation options,
    /// attaches it selected and clears the options; an unknown kind creates nothing.
    Q_INVOKABLE void addModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
        RoiModel* roi = nullptr, bool useAllRois = true);

    Q_INVOKABLE bool moduleIsExporting(int index) const;
    Q_INVOKABLE bool moduleIsDirtyFile(int index) const;
    Q_INVOKABLE bool moduleNeedsConfirmationToSave(int index) const;
    /// Recording and live cameras belong to the outside camera layer: always false.
    Q_INVOKABLE bool moduleIsRecording(int index) const;
    Q_INVOKABLE bool moduleIsConnectedCamera(int index) const;
    Q_INVOKABLE bool moduleIsDisconnectedCamera(int index) const;
    Q_INVOKABLE bool moduleIsDirtyCamera(int index) const;
    /// Index of the first imagery view whose document exports, else -1.
    Q_INVOKABLE int atLeastOneModuleIsExporting() const;
    /// Index of the first imagery view of an open file with unsaved settings for which the
    /// application asks before saving, else -1.
    Q_INVOKABLE int atLeastOneModuleNeedsConfirmationToSave() const;
    Q_INVOKABLE int atLeastOneModuleIsRecording() const;
    Q_INVOKABLE int atLeastOneModuleIsConnectedCamera() const;

    QQuickItem* container() const { return m_container; }
    void setContainer(QQuickItem* container);
    bool mayReceiveModule() const { return m_mayReceiveModule; }
    void setMayReceiveModule(bool value);
    bool isSendingModule() const { return m_isSendingModule; }
    void setIsSendingModule(bool value);
    QString nameOfModuleBeingMovedOrInserted() const { return m_nameOfModuleBeingMovedOrInserted; }
    void setNameOfModuleBeingMovedOrInserted(const QString& name);
    int kindOfModuleBeingMovedOrInserted() const { return m_kindOfModuleBeingMovedOrInserted; }
    void setKindOfModuleBeingMovedOrInserted(int kind);
    bool highlightFrame() const { return m_highlightFrame; }
    void setHighlightFrame(bool value);
    double percentageLayoutWidth() const { return m_percentageLayoutWidth; }
    void setPercentageLayoutWidth(double value);
    double percentageLayoutHeight() const { return m_percentageLayoutHeight; }
    void setPercentageLayoutHeight(double value);
    bool canMergeUp() const { return m_canMergeUp; }
    void setCanMergeUp(bool value);
    bool canMergeDown() const { return m_canMergeDown; }
    void setCanMergeDown(bool value);
    bool canMergeLeft() const { return m_canMergeLeft; }
    void setCanMergeLeft(bool value);
    bool canMergeRight() const { return m_canMergeRight; }
    void setCanMergeRight(bool value);
    int mergeUpDestinationLayoutType() const { return m_mergeUpDestination; }
    void setMergeUpDestinationLayoutType(int type);
    int mergeDownDestinationLayoutType() const { return m_mergeDownDestination; }
    void setMergeDownDestinationLayoutType(int type);
    int mergeLeftDestinationLayoutType() const { return m_mergeLeftDestination; }
    void setMergeLeftDestinationLayoutType(int type);
    int mergeRightDestinationLayoutType() const { return m_mergeRightDestination; }
    void setMergeRightDestinationLayoutType(int type);
    bool canCollapseUp() const { return m_canCollapseUp; }
    void setCanCollapseUp(bool value);
    bool canCollapseDown() const { return m_canCollapseDown; }
    void setCanCollapseDown(bool value);
    bool canCollapseLeft() const { return m_canCollapseLeft; }
    void setCanCollapseLeft(bool value);
    bool canCollapseRight() const { return m_canCollapseRight; }
    void setCanCollapseRight(bool value);
    int collapseUpDestinationLayoutType() const { return m_collapseUpDestination; }
    void setCollapseUpDestinationLayoutType(int type);
    int collapseDownDestinationLayoutType() const { return m_collapseDownDestination; }
    void setCollapseDownDestinationLayoutType(int type);
    int collapseLeftDestinationLayoutType() const { return m_collapseLeftDestination; }
    void setCollapseLeftDestinationLayoutType(int type);
    int collapseRightDestinationLayoutType() const { return m_collapseRightDestination; }
    void setCollapseRightDestinationLayoutType(int type);
    bool dimmed() const { return m_dimmed; }
    void setDimmed(bool value);
    bool canDisplayPopupAboveFrame() const { return m_popupAbove; }
    void setCanDisplayPopupAboveFrame(bool value);
    bool canDisplayPopupBelowFrame() const { return m_popupBelow; }
    void setCanDisplayPopupBelowFrame(bool value);
    bool canDisplayPopupToLeftOfFrame() const { return m_popupLeft; }
    void setCanDisplayPopupToLeftOfFrame(bool value);
    bool canDisplayPopupToRightOfFrame() const { return m_popupRight; }
    void setCanDisplayPopupToRightOfFrame(bool value);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool value);
    bool actionBarEnabled() const { return m_actionBarEnabled; }
    void setActionBarEnabled(bool value);
    /// Name of the module to select once a workspace has been opened (workspace loader).
    QString moduleNameToSetIndexFromAfterWorkspaceLoaded() const { return m_moduleNameAfterWorkspaceLoaded; }
    void setModuleNameToSetIndexFromAfterWorkspaceLoaded(const QString& name) { m_moduleNameAfterWorkspaceLoaded = name; }

signals:
    void containerChanged();
    void tabChanged();
    void selectedModuleChanged();
    void selectedModuleIndexChanged();
    void mayReceiveModuleChanged();
    void isSendingModuleChanged();
    void nameOfModuleBeingMovedOrInsertedChanged();
    void kindOfModuleBeingMovedOrInsertedChanged();
    void highlightFrameChanged();
    void percentageLayoutWidthChanged();
    void percentageLayoutHeightChanged();
    void canMergeUpChanged();
    void canMergeDownChanged();
    void canMergeLeftChanged();
    void canMergeRightChanged();
    void mergeUpDestinationLayoutTypeChanged();
    void mergeDownDestinationLayoutTypeChanged();
    void mergeLeftDestinationLayoutTypeChanged();
    void mergeRightDestinationLayoutTypeChanged();
    void canCollapseUpChanged();
    void canCollapseDownChanged();
    void canCollapseLeftChanged();
    void canCollapseRightChanged();
    void collapseUpDestinationLayoutTypeChanged();
    void collapseDownDestinationLayoutTypeChanged();
    void collapseLeftDestinationLayoutTypeChanged();
    void collapseRightDestinationLayoutTypeChanged();
    void dimmedChanged();
    void canDisplayPopupAboveFrameChanged();
    void canDisplayPopupBelowFrameChanged();
    void canDisplayPopupToLeftOfFrameChanged();
    void canDisplayPopupToRightOfFrameChanged();
    void isActiveChanged();
    void actionBarEnabledChanged();

private:
    DocumentModel* imageryDocumentAt(int index) const;
    Module* createModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
        RoiModel* roi, bool useAllRois);

    LayoutHost* m_backend;
    ObjectListModel m_modules;
    int m_selectedModuleIndex = -1;
    bool m_mayReceiveModule = false;
    bool m_isSendingModule = false;
    QString m_nameOfModuleBeingMovedOrInserted;
    int m_kindOfModuleBeingMovedOrInserted = -1;
    bool m_highlightFrame = false;
    double m_percentageLayoutWidth = 0.5;
    double m_percentageLayoutHeight = 0.5;
    bool m_canMergeUp = false;
    bool m_canMergeDown = false;
    bool m_canMergeLeft = false;
    bool m_canMergeRight = false;
    int m_mergeUpDestination = -1;
    int m_mergeDownDestination = -1;
    int m_mergeLeftDestination = -1;
    int m_mergeRightDestination = -1;
    bool m_canCollapseUp = false;
    bool m_canCollapseDown = false;
    bool m_canCollapseLeft = false;
    bool m_canCollapseRight = false;
    int m_collapseUpDestination = -1;
    int m_collapseDownDestination = -1;
    int m_collapseLeftDestination = -1;
    int m_collapseRightDestination = -1;
    bool m_dimmed = false;
    bool m_popupAbove = false;
    bool m_popupBelow = false;
    bool m_popupLeft = false;
    bool m_popupRight = false;
    bool m_isActive = false;
    QString m_moduleNameAfterWorkspaceLoaded;
    QPointer<QQuickItem> m_container;
    bool m_actionBarEnabled = true;
};
