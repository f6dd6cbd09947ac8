#pragma once
/// \file
/// The camera layer's QML module "com.vyra.zvkcamui" 1.0.

/// Registers `WindowEditor`, `BatchExtractModel`, `BatchExtractEntry`,
/// `WtrxFileBrowserModel`, `RemoteStartModel`, and the stand-ins `CameraRealtime`,
/// `CameraRecord` (with its settings and status) and
/// `UserCorrectionModel`. Once, on the GUI thread, before QML loads.
void registerCameraLayerQmlTypes();
