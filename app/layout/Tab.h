#pragma once
/// \file
/// A tab of the workspace: four frames, a layout that shows the first ones, and the rules
/// that move modules when the layout changes or a frame is split.

#include "Layout.h"
#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QString>

class Frame;
class LayoutHost;
class Module;

/// One tab. It always holds four frames (owning list, and their parent); its layout type
/// (0..7) says how many it shows. Changing the layout moves modules out of frames the new
/// layout hides; splitting a frame changes the layout to make room for a module. Indexes
/// outside the frame list do nothing. GUI thread.
class Tab : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* backend READ backendObject CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString defaultTitle READ defaultTitle)
    Q_PROPERTY(int layoutType READ layoutType WRITE setLayoutType NOTIFY layoutTypeChanged)
    Q_PROPERTY(ObjectListModel* frames READ frames CONSTANT)
    Q_PROPERTY(int frameIndexToHighlight READ frameIndexToHighlight WRITE setFrameIndexToHighlight NOTIFY frameIndexToHighlightChanged)
    Q_PROPERTY(int moduleIndexToHighlight READ moduleIndexToHighlight WRITE setModuleIndexToHighlight NOTIFY moduleIndexToHighlightChanged)
    Q_PROPERTY(bool highlightTabOnNextFocus READ highlightTabOnNextFocus WRITE setHighlightTabOnNextFocus NOTIFY highlightTabOnNextFocusChanged)

public:
    static constexpr int frameCount = 4;

    Tab(LayoutHost* backend, const QString& title, QObject* parent = nullptr);
    ~Tab() override;

    LayoutHost* backend() const { return m_backend; }
    /// The root object as the interface sees it; null without one.
    QObject* backendObject() const;
    QString title() const { return m_title; }
    /// Stores and always signals.
    void setTitle(const QString& title);
    QString defaultTitle() const { return m_defaultTitle; }
    void setDefaultTitle(const QString& title) { m_defaultTitle = title; }
    int layoutType() const { return m_layoutType; }
    /// On a change: moves modules for the new layout, stores it, signals and updates the
    /// frames' merge and collapse offers.
    void setLayoutType(int type);
    /// Stores the layout, signals and updates the offers, moving nothing.
    void setLayoutTypeWithoutMovingModules(LayoutTypeEnum type);
    ObjectListModel* frames() { return &m_frames; }
    Frame* frameAt(int index) const;
    int frameIndexToHighlight() const { return m_frameIndexToHighlight; }
    void setFrameIndexToHighlight(int index);
    int moduleIndexToHighlight() const { return m_moduleIndexToHighlight; }
    void setModuleIndexToHighlight(int index);
    bool highlightTabOnNextFocus() const { return m_highlightTabOnNextFocus; }
    void setHighlightTabOnNextFocus(bool value);
    int sendingFrameIndex() const { return m_sendingFrameIndex; }

    /// Moves every module of frame `from` to the end of frame `to`, in order; with
    /// `selectLast` the destination then selects its last module.
    void moveAllModulesBetweenFrames(int from, int to, bool selectLast);
    bool frameIsEmpty(int index) const;
    /// Selects `module` on the frame when below its module count (negative clears).
    void setSelectedModuleIndexOnFrame(int frame, int module);
    Frame* findFrameThatContainsModule(Module* module) const;

    /// Marks frame `frameIndex` as the sender and every other frame as a receiver; -1
    /// makes every frame a receiver.
    void beginGlobalModuleMove(int frameIndex);
    void beginNewModuleInsert();
    void clearSendReceiveOnAllFrames();
    void cancelGlobalModuleMove() { clearSendReceiveOnAllFrames(); }
    void completeGlobalModuleMove() { clearSendReceiveOnAllFrames(); }
    void completeNewModuleInsert() { clearSendReceiveOnAllFrames(); }
    /// Attaches `module` to the frame, selected.
    void insertNewModule(int frame, Module* module);
    /// Hands what `waiting` carries (ROI, document, function) to the frame's selected
    /// module, with the root object's pending creation options.
    void mergeNewModuleAndRoi(int frame, Module* waiting);
    /// Splits `frame` towards `direction` (`PlacementDirection`) by changing the layout and
    /// places `module` in the new frame; a split the layout does not offer changes nothing.
    /// A module that is not new is first taken out of the frame that holds it.
    Q_INVOKABLE void splitFrameAndPlaceModule(int direction, Frame* frame, bool isNew, Module* module);
    /// Whether the current layout lets frame `frameIndex` split towards `direction`.
    Q_INVOKABLE bool splitOffered(int frameIndex, int direction) const;

    /// Records (frameIndexToHighlight, moduleIndexToHighlight) of the first used frame
    /// with a recording or exporting module and answers true.
    Q_INVOKABLE bool atLeastOneFrameHasFileOperationInProgress();
    Q_INVOKABLE bool atLeastOneFrameHasConnectedCamera();
    Q_INVOKABLE bool atLeastOneModuleNeedsConfirmationToSave() const;
    Q_INVOKABLE void selectModuleAndHighlightFrame();
    Q_INVOKABLE void dimAllFramesExcept(Frame* frame);
    Q_INVOKABLE void clearDimmingOnAllFrames();

signals:
    void titleChanged();
    void layoutTypeChanged();
    void frameIndexToHighlightChanged();
    void moduleIndexToHighlightChanged();
    void highlightTabOnNextFocusChanged();

private:
    void setupFramesForInitialLayout(int count);
    void moveModulesToPrepareForLayoutChange(int newType);
    void informFramesOnMergeActionsToChangeLayouts();
    int usedFrameCount() const;
    /// Records the first used frame for which `moduleOf` names a module (an index >= 0)
    /// as the one to highlight, with its signals; clears the record when none does.
    template <class FindModule>
    bool highlightFirstFrameWith(FindModule moduleOf);

    LayoutHost* m_backend;
    QString m_title;
    QString m_defaultTitle;
    int m_layoutType = 0;
    ObjectListModel m_frames;
    int m_sendingFrameIndex = -1;
    int m_frameIndexToHighlight = -1;
    int m_moduleIndexToHighlight = -1;
    bool m_highlightTabOnNextFocus = false;
};
