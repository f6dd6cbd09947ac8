#pragma once
/// \file
/// The live-camera actions of the hotkey table. Live cameras and recorders belong to the
/// outside camera layer, which this program does not load, so each action does nothing;
/// the hotkey dispatch calls them so that a layer has one place to act.

namespace cameralayer {

void startRecording();
void stopRecording();
void startRecordingOnAllCameras();
void stopRecordingOnAllCameras();
void startRecordingWtrx();
void stopRecordingWtrx();
void startRecordingOnAllWtrxs();
void stopRecordingOnAllWtrxs();
void takeSnapshot();
void takeSnapshotOnAllCameras();
void autoFocus();
void togglePauseLive();

} // namespace cameralayer
