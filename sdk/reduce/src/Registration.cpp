// The type registration: every record kind, converter and frame-header filter of the
// program, entered in one fixed order on the first use of any reduce registry. The order
// is visible (names are listed and converters chosen in registration order), so each kind
// takes its own row below when it is built. The frame-header filters' registry calls
// LoadDLLs from its accessor as the other two do.

#include <atomic>
#include <mutex>

#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/BasicFilter.h"
#include "zvk/reduce/BayerFilter.h"
#include "zvk/reduce/BrackwellConverter.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/BriselFilter.h"
#include "zvk/reduce/ColorPalReduceObject.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/CyanelConverter.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/GenericFilter.h"
#include "zvk/reduce/HalvexFilter.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/LorvaneConverter.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikConverter.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/QVJFilter.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/QuarnelFilter.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/RGBConverter.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/TemperatureConverter.h"
#include "zvk/reduce/UserConverter.h"
#include "zvk/reduce/UserFrameHeaderFilter.h"
#include "zvk/reduce/VariableUserFrameHeaderFilter.h"
#include "zvk/reduce/VentarFilter.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::reduce::priv {

namespace {

void RegisterAll() {
  CK415Filter::Register();  // 1 filter "K415"
  CAbateCfgReduceObject::Register();  // 2 record "AbateCfg"
  CBayerFilter::Register();  // 3 filter "Bayer"
  CQVJFilterRS::Register();  // 4 filter "QVJ-RS"
  CQVJFilterSC::Register();  // 5 filter "QVJ-SC"
  CCorrectionCfgReduceObject::Register();  // 6 record "CorrectionCfg"
  CCorrectionReduceObject::Register();  // 7 record "Correction"
  CMurrelFilter::Register();  // 8 filter "Murrel"
  CMurrelFrameInfoReduceObject::Register();  // 9 record "MurrelFrameInfo"
  CFOVReduceObject::Register();  // 10 record "FOV"
  CFrameHeaderReduceObject::Register();  // 11 record "FrameHeader"
  CFrameInfoReduceObject::Register();  // 12 record "FrameInfo"
  CLorvaneCameraInfoReduceObject::Register();  // 13 record "LorvaneCameraInfo"
  CLorvaneConverter::Register();  // 14 converter "LorvaneConverter"
  CLorvaneFactoryCalReduceObject::Register();  // 15 record "LorvaneFactoryCal"
  CLorvaneFrameInfoReduceObject::Register();  // 16 record "LorvaneFrameInfo"
  CCyanelConverter::Register();  // 17 converter "CyanelConverter"
  CCyanelFactoryCalReduceObject::Register();  // 18 record "CyanelFactoryCal"
  CLattorFilter::Register();  // 19 filter "Lattor"
  CBrackwellConverter::Register();  // 20 converter "BrackwellConverter"
  CBrackwellFactoryCalReduceObject::Register();  // 21 record "BrackwellFactoryCal"
  CObjectParametersReduceObject::Register();  // 22 record "ObjectParameters"
  CVentarFilter::Register();  // 23 filter "Ventar"
  CKeloReduceObject::Register();  // 24 record "Kelo"
  CRGBConverter::Register();  // 25 converter "RGBConverter"
  CR770Filter::Register();  // 26 filter "R770"
  CHalvexFilter::Register();  // 27 filter "Halvex"
  CBriselFilter::Register();  // 28 filter "Brisel"
  CSourceInfoReduceObject::Register();  // 29 record "SourceInfo"
  CNorrvikCameraInfoReduceObject::Register();  // 30 record "NorrvikCameraInfo"
  CNorrvikConverter::Register();  // 31 converter "NorrvikConverter"
  CNorrvikFactoryCalReduceObject::Register();  // 32 record "NorrvikFactoryCal"
  CTemperatureConverter::Register();  // 33 converter "TemperatureConverter"
  CUserConverter::Register();  // 34 converter "UserConverter"
  CGenericFilter::Register();  // 35 filter "Generic"
  CWorkspaceReduceObject::Register();  // 36 record "Workspace"
  CQuarnelFilter::Register();  // 37 filter "Quarnel"
  CQuarnelCameraInfoReduceObject::Register();  // 38 record "QuarnelCameraInfo"
  CBasicFilter::Register();  // 39 filter "Basic"
  CUserFrameHeaderFilter::Register();  // 40 filter "User"
  CVariableUserFrameHeaderFilter::Register();  // 41 filter "VarUser"
  CFusionReduceObject::Register();  // 42 record "Fusion"
  CVisualPixelDataReduceObject::Register();  // 43 record "VisualPixelData"
  CColorPalReduceObject::Register();  // 44 record "ColorPal"
}

enum : uint8_t { kNotStarted = 0, kRunning = 1, kDone = 2 };

std::atomic<uint8_t> g_state{kNotStarted};

// Recursive, because every registration reaches its registry through the accessor, which
// calls LoadDLLs again on the registering thread; a plain once-call would deadlock there.
std::recursive_mutex& RegistrationMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

void LoadDLLs() {
  if (g_state.load(std::memory_order_acquire) == kDone) return;
  // Other threads block here until the registering thread has finished, so nobody looks
  // into a half-filled registry.
  std::lock_guard<std::recursive_mutex> guard(RegistrationMutex());
  // Running while we hold the lock means this thread is the registering one, re-entered.
  if (g_state.load(std::memory_order_relaxed) != kNotStarted) return;
  g_state.store(kRunning, std::memory_order_relaxed);
  struct SFinish {
    ~SFinish() { g_state.store(kDone, std::memory_order_release); }
  } finish;
  RegisterAll();
}

}  // namespace zvk::reduce::priv
