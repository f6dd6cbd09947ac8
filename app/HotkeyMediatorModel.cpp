#include "HotkeyMediatorModel.h"

#include "Backend.h"
#include "cameralayer/LiveActions.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/Frame.h"
#include "layout/Module.h"
#include "layout/ModuleKind.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"

#include <QtQml/qqml.h>

HotkeyMediatorModel::HotkeyMediatorModel(Backend* backend, QObject* parent)
    : QObject(parent), m_backend(backend),
      m_hotkeys(backend ? backend->appSettingsModel()->hotkeyListModel() : nullptr)
{
}

namespace {

using Operation = void (HotkeyMediatorModel::*)();

struct SDispatch {
    const char* key;
    Operation operation;
};

using M = HotkeyMediatorModel;
// In the order the keys are compared; the preset rows follow separately.
constexpr SDispatch kDispatch[] = {
    {"hotkeyEligibleStartRecord", &M::startRecordingOnAllCameras},
    {"hotkeyEligibleStopRecord", &M::stopRecordingOnAllCameras},
    {"hotkeyEligibleStartRecordWtrx", &M::startRecordingOnAllWtrxs},
    {"hotkeyEligibleStopRecordWtrx", &M::stopRecordingOnAllWtrxs},
    {"hotkeyEligibleTakeSnapshot", &M::takeSnapshotOnAllCameras},
    {"hotkeyEligiblePlayFromFirstBoundFrame", &M::startPlaybackFromFirstFrameOnAllFiles},
    {"hotkeyEligiblePlayFromCurrentFrame", &M::resumePlaybackFromCurrentFrameOnAllFiles},
    {"hotkeyEligibleStopPlayback", &M::stopPlaybackOnAllFiles},
    {"hotkeyEligibleJumpToFirstFrame", &M::jumpToFirstFrameOnAllFiles},
    {"hotkeyEligibleJumpToLastFrame", &M::jumpToLastFrameOnAllFiles},
    {"hotkeyActiveStartRecord", &M::startRecording},
    {"hotkeyActiveStopRecord", &M::stopRecording},
    {"hotkeyActiveStartRecordWtrx", &M::startRecordingWtrx},
    {"hotkeyActiveStopRecordWtrx", &M::stopRecordingWtrx},
    {"hotkeyActiveTakeSnapshot", &M::takeSnapshot},
    {"hotkeyActiveExportNonradioImage", &M::exportNonradioImage},
    {"hotkeyActiveOpenRecordSettings", &M::openRecordSettings},
    {"hotkeyActiveAutoFocus", &M::autoFocus},
    {"hotkeyActiveStartStop", &M::startStopPlayback},
    {"hotkeyActiveForwardFrame", &M::forwardFrame},
    {"hotkeyActiveBackwardFrame", &M::backwardFrame},
    {"hotkeyActiveJumpToFirstFrame", &M::jumpToFirstFrame},
    {"hotkeyActiveJumpToLastFrame", &M::jumpToLastFrame},
    {"hotkeyActiveTogglePause", &M::togglePauseLive},
};

} // namespace

bool HotkeyMediatorModel::handleHotkey(uint modifiers, uint keycode)
{
    if (!m_hotkeys)
        return false;
    const unsigned code = AppSettingsModel::integrateModifiersIntoKey(modifiers, keycode);
    const HotkeyModel* row = nullptr;
    for (int i = 0; i < m_hotkeys->size() && !row; ++i) {
        auto* candidate = qobject_cast<HotkeyModel*>(m_hotkeys->at(i));
        if (candidate && candidate->keycode() == code)
            row = candidate;
    }
    if (!row)
        return false;
    const QString key = row->qSettingStorageKey();
    if (key == QLatin1String("hotkeyAppwideOpenFile")) {
        emit openFile();
        return true;
    }
    for (const SDispatch& entry : kDispatch) {
        if (key == QLatin1String(entry.key)) {
            (this->*entry.operation)();
            return true;
        }
    }
    for (uint preset = 0; preset < 8; ++preset) {
        if (key == QStringLiteral("hotkeyActiveShowPreset%1").arg(preset)) {
            showPresetNumber(preset);
            return true;
        }
    }
    if (key == QLatin1String("hotkeyActiveShowSuperframes")) {
        showSuperframes();
        return true;
    }
    if (key == QLatin1String("hotkeyActiveShowAllPresets")) {
        showAllPresets();
        return true;
    }
    return false;
}

Module* HotkeyMediatorModel::findSelectedModuleInsideActiveFrame() const
{
    if (!m_backend)
        return nullptr;
    const int index = m_backend->selectedTabIndex();
    Tab* tab = index >= 0 && index < m_backend->tabs()->size() ? m_backend->tabAt(index) : nullptr;
    if (!tab)
        return nullptr;
    for (int f = 0; f < tab->frames()->size(); ++f) {
        Frame* frame = tab->frameAt(f);
        if (!frame || !frame->isActive() || frame->modules()->size() == 0)
            continue;
        const int selected = frame->selectedModuleIndex();
        return selected >= 0 && selected < frame->modules()->size() ? frame->moduleAt(selected) : nullptr;
    }
    return nullptr;
}

ImageryViewModule* HotkeyMediatorModel::targetImageryView() const
{
    Module* module = findSelectedModuleInsideActiveFrame();
    if (!module || module->kind() != ModuleKind::IMAGERY_VIEW)
        return nullptr;
    auto* view = static_cast<ImageryViewModule*>(module);
    return view->documentModel() ? view : nullptr;
}

DocumentModel* HotkeyMediatorModel::targetFile() const
{
    ImageryViewModule* view = targetImageryView();
    DocumentModel* document = view ? view->documentModel() : nullptr;
    return document && document->isFile() && document->filePlayer() ? document : nullptr;
}

template <typename Action>
void HotkeyMediatorModel::forEachFile(Action action)
{
    if (!m_backend)
        return;
    ObjectListModel* documents = m_backend->ostrixModel()->documents();
    for (int i = 0; i < documents->size(); ++i) {
        auto* document = qobject_cast<DocumentModel*>(documents->at(i));
        if (document && document->isFile() && document->filePlayer())
            action(document->filePlayer());
    }
}

void HotkeyMediatorModel::startRecordingOnAllCameras() { cameralayer::startRecordingOnAllCameras(); }
void HotkeyMediatorModel::stopRecordingOnAllCameras() { cameralayer::stopRecordingOnAllCameras(); }
void HotkeyMediatorModel::startRecordingOnAllWtrxs() { cameralayer::startRecordingOnAllWtrxs(); }
void HotkeyMediatorModel::stopRecordingOnAllWtrxs() { cameralayer::stopRecordingOnAllWtrxs(); }
void HotkeyMediatorModel::takeSnapshotOnAllCameras() { cameralayer::takeSnapshotOnAllCameras(); }
void HotkeyMediatorModel::startRecording() { cameralayer::startRecording(); }
void HotkeyMediatorModel::stopRecording() { cameralayer::stopRecording(); }
void HotkeyMediatorModel::startRecordingWtrx() { cameralayer::startRecordingWtrx(); }
void HotkeyMediatorModel::stopRecordingWtrx() { cameralayer::stopRecordingWtrx(); }
void HotkeyMediatorModel::takeSnapshot() { cameralayer::takeSnapshot(); }
void HotkeyMediatorModel::autoFocus() { cameralayer::autoFocus(); }
void HotkeyMediatorModel::togglePauseLive() { cameralayer::togglePauseLive(); }

void HotkeyMediatorModel::stopPlaybackOnAllFiles()
{
    forEachFile([](FilePlayerModel* player) { player->setPlaySpeed(0); });
}

void HotkeyMediatorModel::resumePlaybackFromCurrentFrameOnAllFiles()
{
    forEachFile([](FilePlayerModel* player) { player->setPlaySpeed(1); });
}

void HotkeyMediatorModel::jumpToFirstFrameOnAllFiles()
{
    forEachFile([](FilePlayerModel* player) { player->jumpToFirst(); });
}

void HotkeyMediatorModel::jumpToLastFrameOnAllFiles()
{
    forEachFile([](FilePlayerModel* player) { player->jumpToLast(); });
}

void HotkeyMediatorModel::startPlaybackFromFirstFrameOnAllFiles()
{
    stopPlaybackOnAllFiles();
    jumpToFirstFrameOnAllFiles();
    resumePlaybackFromCurrentFrameOnAllFiles();
}

void HotkeyMediatorModel::exportNonradioImage()
{
    ImageryViewModule* view = targetImageryView();
    if (view && view->documentModel()->isFile())
        emit view->exportNonradioImageHotkeyPressed();
}

void HotkeyMediatorModel::openRecordSettings()
{
    ImageryViewModule* view = targetImageryView();
    if (view && view->documentModel()->isLive())
        emit view->openRecordSettingsHotkeyPressed();
}

void HotkeyMediatorModel::startStopPlayback()
{
    DocumentModel* document = targetFile();
    if (!document)
        return;
    FilePlayerModel* player = document->filePlayer();
    if (player->playSpeed() != 0) {
        m_rememberedSpeed = player->playSpeed();
        player->setPlaySpeed(0);
    } else {
        player->setPlaySpeed(m_rememberedSpeed);
    }
}

void HotkeyMediatorModel::forwardFrame()
{
    if (DocumentModel* document = targetFile())
        document->filePlayer()->step(1);
}

void HotkeyMediatorModel::backwardFrame()
{
    if (DocumentModel* document = targetFile())
        document->filePlayer()->step(-1);
}

void HotkeyMediatorModel::jumpToFirstFrame()
{
    if (DocumentModel* document = targetFile())
        document->filePlayer()->jumpToFirst();
}

void HotkeyMediatorModel::jumpToLastFrame()
{
    if (DocumentModel* document = targetFile())
        document->filePlayer()->jumpToLast();
}

void HotkeyMediatorModel::showPresetNumber(uint preset)
{
    ImageryViewModule* view = targetImageryView();
    if (view && preset < 8 && (view->documentModel()->availablePresets() & 0xFF & (1 << preset)))
        view->documentModel()->setActivePreset(static_cast<int>(preset));
}

void HotkeyMediatorModel::showSuperframes()
{
    ImageryViewModule* view = targetImageryView();
    if (view && view->documentModel()->isSuperframing())
        view->documentModel()->setActivePreset(DocumentModel::PRESET_SUPERFRAME);
}

void HotkeyMediatorModel::showAllPresets()
{
    if (ImageryViewModule* view = targetImageryView())
        view->documentModel()->setActivePreset(DocumentModel::PRESET_ALL);
}

void HotkeyMediatorModel::declareQML()
{
    qmlRegisterType<HotkeyMediatorModel>("com.vyra", 1, 0, "HotkeyMediatorModel");
}

#include "moc_HotkeyMediatorModel.cpp"
