/*
 * Gives each live-camera action an empty body, so that callers can link and call it without any
 * effect.
 */
#include "LiveActions.h"

namespace cameralayer {

void startRecording() {}
void stopRecording() {}
void startRecordingOnAllCameras() {}
void stopRecordingOnAllCameras() {}
void startRecordingWtrx() {}
void stopRecordingWtrx() {}
void startRecordingOnAllWtrxs() {}
void stopRecordingOnAllWtrxs() {}
void takeSnapshot() {}
void takeSnapshotOnAllCameras() {}
void autoFocus() {}
void togglePauseLive() {}

} // namespace cameralayer
