/*
 * Wraps the extraction options and the format registry in plain C functions. A C caller allocates
 * an options handle, fills it through the setters, hands it to a copy and frees it afterwards; the
 * handle is the C++ options object itself, so what the copy writes back shows through the getters.
 * The registry functions work on the one process-wide factory and return their lists as separate
 * heap objects. Apart from freeing, the options functions need a non-null handle.
 */
#include "zvk/files/ImagerFileC.h"

#include <new>

#include "zvk/files/ImagerFileFactory.h"

using zvk::file::IImagerFile;
using zvk::file::imagerFileFactory;

namespace {

// Null when the list object itself cannot be allocated, since no exception may cross into C from
// that allocation.
zvkStringArrayHandle NewList(std::vector<std::string>&& names) {
  return new (std::nothrow) std::vector<std::string>(std::move(names));
}

/// The C caller's progress function and data; copies of the delegate share one.
struct SProgressTarget {
  zvkfileExtractProgressFn callback;
  // Handed back unchanged on each call, so it has to stay valid while a copy with these options
  // can still report progress.
  void* userData;
};

}  // namespace

extern "C" {

zvkfileImagerFileExtractOptionsHandle zvkfileImagerFileExtractOptions_Alloc(void) {
  return new (std::nothrow) IImagerFile::SExtractOptions();
}

void zvkfileImagerFileExtractOptions_Free(zvkfileImagerFileExtractOptionsHandle options) { delete options; }

// -1 takes frames of all presets; another value keeps only the frames that carry that preset.
int zvkfileImagerFileExtractOptions_preset(zvkfileImagerFileExtractOptionsHandle options) {
  return options->preset;
}
void zvkfileImagerFileExtractOptions_setPreset(zvkfileImagerFileExtractOptionsHandle options, int preset) {
  options->preset = preset;
}

unsigned zvkfileImagerFileExtractOptions_startFrame(zvkfileImagerFileExtractOptionsHandle options) {
  return options->startFrame;
}
void zvkfileImagerFileExtractOptions_setStartFrame(zvkfileImagerFileExtractOptionsHandle options,
                                                   unsigned frame) {
  options->startFrame = frame;
}

// 0xFFFFFFFF stands for the last frame. The generic copy replaces it with the real index, so after
// copying a 100-frame source this returns 99.
unsigned zvkfileImagerFileExtractOptions_endFrame(zvkfileImagerFileExtractOptionsHandle options) {
  return options->endFrame;
}
void zvkfileImagerFileExtractOptions_setEndFrame(zvkfileImagerFileExtractOptionsHandle options,
                                                 unsigned frame) {
  options->endFrame = frame;
}

// Counted separately per preset: 3 writes the third, sixth and ninth frame of each. The generic
// copy turns 0 into 1.
unsigned zvkfileImagerFileExtractOptions_decimation(zvkfileImagerFileExtractOptionsHandle options) {
  return options->decimation;
}
void zvkfileImagerFileExtractOptions_setDecimation(zvkfileImagerFileExtractOptionsHandle options,
                                                   unsigned decimation) {
  options->decimation = decimation;
}

// Null means no preference. Otherwise the caller gets its own duplicate, which later changes to
// the options do not touch.
char* zvkfileImagerFileExtractOptions_preferredFormat(zvkfileImagerFileExtractOptionsHandle options) {
  if (options->preferredFormat.empty()) return nullptr;
  return zvkStrDup(options->preferredFormat.c_str());
}

void zvkfileImagerFileExtractOptions_setPreferredFormat(zvkfileImagerFileExtractOptionsHandle options,
                                                        const char* name) {
  if (name == nullptr) {
    options->preferredFormat.clear();
  } else {
    options->preferredFormat = name;
  }
}

// The flag is atomic, so another thread may set it during a copy. The generic copy looks at it
// before each frame and does not clear it, so reused options stop at once.
void zvkfileImagerFileExtractOptions_Abort(zvkfileImagerFileExtractOptionsHandle options) {
  options->abort.store(true, std::memory_order_seq_cst);
}

void zvkfileImagerFileExtractOptions_setProgressCallback(zvkfileImagerFileExtractOptionsHandle options,
                                                         zvkfileExtractProgressFn callback, void* userData) {
  if (callback == nullptr) {
    options->progress = nullptr;
    return;
  }
  // The lambda holds the shared target, so it stays valid however often the delegate is copied. A
  // true result from the callback ends the generic copy after the current frame.
  auto target = std::make_shared<SProgressTarget>(SProgressTarget{callback, userData});
  options->progress = [target](unsigned done, unsigned total) {
    return target->callback(done, total, target->userData);
  };
}

zvkStringArrayHandle zvkfileImagerFileFactory_formats(void) {
  std::vector<std::string> names;
  imagerFileFactory()->GetFormats(names);
  return NewList(std::move(names));
}

zvkStringArrayHandle zvkfileImagerFileFactory_writableFormats(void) {
  std::vector<std::string> names;
  imagerFileFactory()->GetWritableFormats(names);
  return NewList(std::move(names));
}

zvkStringArrayHandle zvkfileImagerFileFactory_formatPreference(void) {
  std::vector<std::string> names;
  imagerFileFactory()->GetFormatPreference(names);
  return NewList(std::move(names));
}

// Null sets an empty list, which leaves ties to the requested name and then to registration order.
void zvkfileImagerFileFactory_setFormatPreference(zvkStringArrayHandle names) {
  imagerFileFactory()->SetFormatPreference(names != nullptr ? *names : std::vector<std::string>{});
}

bool zvkfileImagerFileFactory_preferAtsFormat(void) { return imagerFileFactory()->preferAtsFormat(); }

void zvkfileImagerFileFactory_setPreferAtsFormat(bool preferAts) {
  imagerFileFactory()->setPreferAtsFormat(preferAts);
}

}  // extern "C"
