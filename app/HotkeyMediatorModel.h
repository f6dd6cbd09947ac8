#pragma once
/// \file
/// `HotkeyMediatorModel`: turns a key press into the action of the hotkey table row bound
/// to it, on the selected imagery view of the active frame or on every open file.

#include <QObject>

class Backend;
class DocumentModel;
class HotkeyModel;
class ImageryViewModule;
class Module;
class ObjectListModel;

/// The one mediator (`Backend::hotkeyMediatorModel`). It keeps no copy of the bindings:
/// every press reads the current rows, so an uncommitted edit already acts. GUI thread only.
class HotkeyMediatorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool lastHotkeyWasDefined READ lastHotkeyWasDefined NOTIFY lastHotkeyWasDefinedChanged)
    Q_PROPERTY(bool lastHotkeyTriggeredAction READ lastHotkeyTriggeredAction NOTIFY lastHotkeyTriggeredActionChanged)
    Q_PROPERTY(HotkeyModel* lastHotkeyModel READ lastHotkeyModel NOTIFY lastHotkeyModelChanged)

public:
    /// Only for the QML type registration; the program uses the `Backend`'s instance.
    HotkeyMediatorModel() : HotkeyMediatorModel(nullptr) {}
    explicit HotkeyMediatorModel(Backend* backend, QObject* parent = nullptr);

    bool lastHotkeyWasDefined() const { return false; }
    bool lastHotkeyTriggeredAction() const { return false; }
    HotkeyModel* lastHotkeyModel() const { return nullptr; }

    /// Runs the action of the first row bound to the combination; true when the row names
    /// a dispatched action, even when that action then finds nothing to act on.
    Q_INVOKABLE bool handleHotkey(uint modifiers, uint keycode);

    /// The selected module of the first active frame with modules on the selected tab, or null.
    Module* findSelectedModuleInsideActiveFrame() const;

    void startRecordingOnAllCameras();
    void stopRecordingOnAllCameras();
    void startRecordingOnAllWtrxs();
    void stopRecordingOnAllWtrxs();
    void takeSnapshotOnAllCameras();
    void startPlaybackFromFirstFrameOnAllFiles();
    void resumePlaybackFromCurrentFrameOnAllFiles();
    void stopPlaybackOnAllFiles();
    void jumpToFirstFrameOnAllFiles();
    void jumpToLastFrameOnAllFiles();
    void startRecording();
    void stopRecording();
    void startRecordingWtrx();
    void stopRecordingWtrx();
    void takeSnapshot();
    void exportNonradioImage();
    void openRecordSettings();
    void autoFocus();
    /// Pauses a playing file (remembering its speed) or resumes a paused one at the
    /// remembered speed, 1 until one was remembered.
    void startStopPlayback();
    void forwardFrame();
    void backwardFrame();
    void jumpToFirstFrame();
    void jumpToLastFrame();
    void togglePauseLive();
    void showSuperframes();
    void showAllPresets();
    void showPresetNumber(uint preset);

    static void declareQML();

signals:
    void openFile();
    void lastHotkeyWasDefinedChanged();
    void lastHotkeyTriggeredActionChanged();
    void lastHotkeyModelChanged();

private:
    ImageryViewModule* targetImageryView() const;
    DocumentModel* targetFile() const;
    template <typename Action>
    void forEachFile(Action action);

    Backend* m_backend;
    int m_rememberedSpeed = 1;
    ObjectListModel* m_hotkeys = nullptr;
};
