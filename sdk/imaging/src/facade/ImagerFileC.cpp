// Flat C interface of the imager-file facade: thin wrappers that turn shared pointers into
// heap cells and guard the C side's null pointers.

#include "zvk/imaging/ImagerFileC.h"

#include <atomic>
#include <new>
#include <string>

#include "zvk/File.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

using zvk::EDataType;
using zvk::ITypedBuffer;
using zvk::file::CImagerFile;
using zvk::file::Span;
using zvk::reduce::CObjectParametersReduceObject;

namespace {

// Moves the pointer into a new cell, which gives the C side one reference of its own: the buffer
// lives at least as long as the cell. Each call makes another cell, and the caller has to release
// every one. An empty pointer still gets a cell, so a non-null handle can hold no buffer; null
// from here means that the allocation failed.
zvkTypedBufferHandle Cell(std::shared_ptr<ITypedBuffer> buffer) {
  return new (std::nothrow) std::shared_ptr<ITypedBuffer>(std::move(buffer));
}

// A navigation result needs somewhere to go even when the caller passed no pointer.
template <class T>
T& Out(T* given, T& local) {
  // The facade takes its results by reference and writes without asking, so a null pointer is
  // swapped for the caller's local, whose value is then dropped.
  return given != nullptr ? *given : local;
}

// A flag span of the caller; false when it cannot be one.
bool FlagSpan(bool* flags, int count, Span<bool>& span) {
  // A null pointer passes only with a count of 0, which gives an empty span. The sign test has to
  // come before the cast below: a count of -1 would turn into the largest size_t.
  if (count < 0 || (flags == nullptr && count > 0)) return false;
  span = Span<bool>(flags, static_cast<size_t>(count));
  return true;
}

}  // namespace

extern "C" {

// ---- Life cycle -----------------------------------------------------------------------

zvkfileImagerFileHandle zvkfileImagerFile_Alloc(void) { return new (std::nothrow) CImagerFile(); }

// Needs no guard, as deleting null does nothing. Buffer cells handed out earlier keep their own
// references and are released separately.
void zvkfileImagerFile_Free(zvkfileImagerFileHandle file) { delete file; }

// Opens through the file system that the path's prefix selects. False covers a null argument as
// well as a failed open.
bool zvkfileImagerFile_Open(zvkfileImagerFileHandle file, const char* path, unsigned openFlags) {
  if (file == nullptr || path == nullptr) return false;
  // The handler lookup works on this copy, so the caller's text stays as it was.
  std::string target(path);
  // A registered URI prefix names its own file system and is stripped from the path.
  zvk::IFileSystem* fs = zvk::CUriHandler::instance().GetHandler(target);
  // A path without a registered prefix goes to the default file system with its text as given.
  if (fs == nullptr) fs = zvk::fileSystem();
  return file->Open(fs, target, openFlags);
}

// Closes the recording but leaves the object allocated: the handle still has to go to
// zvkfileImagerFile_Free.
void zvkfileImagerFile_Close(zvkfileImagerFileHandle file) {
  if (file != nullptr) file->Close();
}

// A null handle reads as a file that is not open, and the other yes-or-no queries answer false for
// it in the same way.
bool zvkfileImagerFile_isOpen(zvkfileImagerFileHandle file) { return file != nullptr && file->isOpen(); }

// ---- Stream 0 ---------------------------------------------------------------------------

unsigned zvkfileImagerFile_width(zvkfileImagerFileHandle file) { return file != nullptr ? file->width() : 0; }

unsigned zvkfileImagerFile_height(zvkfileImagerFileHandle file) { return file != nullptr ? file->height() : 0; }

unsigned zvkfileImagerFile_numPixels(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->numPixels() : 0;
}

// With 0 for a null handle, a loop over the frames simply does not run.
unsigned zvkfileImagerFile_numFrames(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->numFrames() : 0;
}

zvkEDataType zvkfileImagerFile_dataType(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->dataType() : zvk::InvalidDataType;
}

// UNIT_ERROR is also what the facade's state holds before a unit is set.
zvkEUnit zvkfileImagerFile_baseUnit(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->baseUnit() : zvk::UNIT_ERROR;
}

// Celsius is an ordinary answer, so unlike baseUnit's UNIT_ERROR it does not reveal a null handle.
zvkETempType zvkfileImagerFile_baseTempType(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->baseTempType() : zvk::Celsius;
}

bool zvkfileImagerFile_isAbated(zvkfileImagerFileHandle file) { return file != nullptr && file->isAbated(); }

bool zvkfileImagerFile_isSuperframing(zvkfileImagerFileHandle file) {
  return file != nullptr && file->isSuperframing();
}

// Presets count from 0, so -1 cannot be mistaken for one.
int zvkfileImagerFile_initialPreset(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->initialPreset() : -1;
}

int zvkfileImagerFile_GetPreset(zvkfileImagerFileHandle file, unsigned frame) {
  return file != nullptr ? file->GetPreset(frame) : -1;
}

// The order of the tests matters: FlagSpan fills `span` before the facade call on the right reads
// it, and a refused array stops the chain there.
bool zvkfileImagerFile_GetAvailablePresets(zvkfileImagerFileHandle file, bool* flags, int count) {
  Span<bool> span;
  return file != nullptr && FlagSpan(flags, count, span) && file->GetAvailablePresets(span);
}

bool zvkfileImagerFile_GetAbatedPresets(zvkfileImagerFileHandle file, bool* flags, int count) {
  Span<bool> span;
  return file != nullptr && FlagSpan(flags, count, span) && file->GetAbatedPresets(span);
}

unsigned zvkfileImagerFile_numPresets(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->numPresets() : 0;
}

// The result is unsigned, so a null handle gives 0, which is a real preset number too. Callers
// that need the difference must test the handle.
uint8_t zvkfileImagerFile_preset(zvkfileImagerFileHandle file) { return file != nullptr ? file->preset() : 0; }

bool zvkfileImagerFile_isSuperframe(zvkfileImagerFileHandle file) {
  return file != nullptr && file->isSuperframe();
}

bool zvkfileImagerFile_canChangeObjectParameters(zvkfileImagerFileHandle file) {
  return file != nullptr && file->canChangeObjectParameters();
}

// ---- Buffers ------------------------------------------------------------------------------

zvkTypedBufferHandle zvkfileImagerFile_original(zvkfileImagerFileHandle file) {
  return file != nullptr ? Cell(file->original()) : nullptr;
}

// The reduction points the adjusted frame at the original when there is no correction to apply, so
// cells from the two getters can refer to one buffer, and a write through one then shows in the
// other.
zvkTypedBufferHandle zvkfileImagerFile_adjusted(zvkfileImagerFileHandle file) {
  return file != nullptr ? Cell(file->adjusted()) : nullptr;
}

// In the base unit no conversion runs and the final frame is the adjusted buffer itself; otherwise
// it is a separate Flt32 buffer.
zvkTypedBufferHandle zvkfileImagerFile_final(zvkfileImagerFileHandle file) {
  return file != nullptr ? Cell(file->final()) : nullptr;
}

// One byte per pixel, written by the conversion and zeroed when none is needed.
zvkTypedBufferHandle zvkfileImagerFile_status(zvkfileImagerFileHandle file) {
  return file != nullptr ? Cell(file->status()) : nullptr;
}

// Reads of abated frames and superframes fill the map. A plain frame leaves it alone, so after one
// it can still describe an earlier frame.
zvkTypedBufferHandle zvkfileImagerFile_subframeMap(zvkfileImagerFileHandle file) {
  return file != nullptr ? Cell(file->subframeMap()) : nullptr;
}

// The index is passed on unchecked here; the facade's state holds eight subframes, numbered 0 to
// 7.
zvkTypedBufferHandle zvkfileImagerFile_subframe(zvkfileImagerFileHandle file, uint8_t index) {
  return file != nullptr ? Cell(file->subframe(index)) : nullptr;
}

// ---- Units ----------------------------------------------------------------------------------

bool zvkfileImagerFile_HasUnit(zvkfileImagerFileHandle file, zvkEUnit unit) {
  return file != nullptr && file->HasUnit(unit);
}

unsigned zvkfileImagerFile_numSupportedUnits(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->numSupportedUnits() : 0;
}

// Meant for indexes below numSupportedUnits.
zvkEUnit zvkfileImagerFile_supportedUnit(zvkfileImagerFileHandle file, unsigned index) {
  return file != nullptr ? file->supportedUnit(index) : zvk::UNIT_ERROR;
}

// The facade fills both values through references, so both pointers are required. On false neither
// is written.
bool zvkfileImagerFile_GetUnit(zvkfileImagerFileHandle file, zvkEUnit* unit, zvkETempType* tempType) {
  if (file == nullptr || unit == nullptr || tempType == nullptr) return false;
  file->GetUnit(*unit, *tempType);
  return true;
}

// False means either a null handle or a unit that the facade refused.
bool zvkfileImagerFile_SetUnit(zvkfileImagerFileHandle file, zvkEUnit unit, zvkETempType tempType) {
  return file != nullptr && file->SetUnit(unit, tempType);
}

// ---- Correction and object parameters -------------------------------------------------------

bool zvkfileImagerFile_EnableNUC(zvkfileImagerFileHandle file, bool nuc, bool badPixels) {
  if (file == nullptr) return false;
  // The true that follows says that the request was passed on, not that a corrected frame is
  // ready.
  file->EnableNUC(nuc, badPixels);
  return true;
}

bool zvkfileImagerFile_hasNUC(zvkfileImagerFileHandle file) { return file != nullptr && file->hasNUC(); }

bool zvkfileImagerFile_hasBP(zvkfileImagerFileHandle file) { return file != nullptr && file->hasBP(); }

// Gives null when there are no parameters, unlike the buffer getters, which wrap an empty pointer
// in a cell. The caller owns the cell.
zvkreduceObjectParametersHandle zvkfileImagerFile_objectParameters(zvkfileImagerFileHandle file) {
  if (file == nullptr) return nullptr;
  std::shared_ptr<CObjectParametersReduceObject> params = file->objectParameters(false);
  if (!params) return nullptr;
  return new (std::nothrow) std::shared_ptr<CObjectParametersReduceObject>(std::move(params));
}

void zvkfileImagerFile_setObjectParameters(zvkfileImagerFileHandle file, zvkreduceObjectParametersHandle params) {
  if (file == nullptr) return;
  // Stays empty for a null handle, for a cell that holds nothing and for a duplicate of another
  // type. None of these is refused: the facade then receives an empty pointer.
  std::shared_ptr<CObjectParametersReduceObject> copy;
  // The facade keeps its own copy, so the caller may change or free the cell afterwards.
  if (params != nullptr && *params) copy = std::dynamic_pointer_cast<CObjectParametersReduceObject>((*params)->Duplicate());
  file->setObjectParameters(std::move(copy));
}

void zvkfileImagerFile_ResetObjectParameters(zvkfileImagerFileHandle file) {
  if (file != nullptr) file->DefaultObjectParameters();
}

// ---- Members --------------------------------------------------------------------------------

zvkfileImagerFileReduceObjects zvkfileImagerFile_reduceObjects(zvkfileImagerFileHandle file) {
  // The address of the facade's own array and not a heap cell: the caller must not delete it, nor
  // use it once the file is freed.
  return file != nullptr ? &file->reduceObjects() : nullptr;
}

zvkfileImagerFileRoiList zvkfileImagerFile_rois(zvkfileImagerFileHandle file) {
  // Borrowed from the file like the reduce objects, with the same limits on its use.
  return file != nullptr ? &file->rois() : nullptr;
}

void zvkfileImagerFile_setAllocator(zvkfileImagerFileHandle file, zvkfileImagerFileAllocFn alloc) {
  if (file == nullptr) return;
  // Null has to be handled apart: a lambda around it would count as a set allocator and call a
  // null function at the first allocation. The lambda below captures only the function pointer, by
  // value.
  if (alloc == nullptr) {
    file->setAllocatorC(nullptr);
    return;
  }
  // The cell the C function returns is the facade's heap cell layout: one shared
  // reference, taken over and deleted by the facade.
  file->setAllocatorC([alloc](EDataType type, uint32_t count) { return alloc(type, count); });
}

// ---- Navigation -----------------------------------------------------------------------------

bool zvkfileImagerFile_FirstFrame(zvkfileImagerFileHandle file, int filter, unsigned* frame, bool* atEnd,
                                  unsigned maxTries) {
  unsigned f = 0;
  bool end = false;
  // Cleared ahead of the handle test, so a null file also leaves a defined flag. `frame` is not
  // touched in that case.
  if (atEnd != nullptr) *atEnd = false;
  // On false the flag tells the outcomes apart: set, the recording ran out; clear, the search
  // stopped for another reason, such as a spent budget or a null file.
  return file != nullptr && file->FirstFrame(filter, Out(frame, f), Out(atEnd, end), maxTries);
}

bool zvkfileImagerFile_LastFrame(zvkfileImagerFileHandle file, int filter, unsigned* frame, bool* atEnd,
                                 unsigned maxTries) {
  unsigned f = 0;
  bool end = false;
  if (atEnd != nullptr) *atEnd = false;
  return file != nullptr && file->LastFrame(filter, Out(frame, f), Out(atEnd, end), maxTries);
}

bool zvkfileImagerFile_NextFrame(zvkfileImagerFileHandle file, unsigned current, int filter, unsigned* frame,
                                 bool* atEnd, unsigned maxTries) {
  unsigned f = 0;
  bool end = false;
  if (atEnd != nullptr) *atEnd = false;
  // The search starts after `current`, which is itself not a candidate.
  return file != nullptr && file->NextFrame(current, filter, Out(frame, f), Out(atEnd, end), maxTries);
}

bool zvkfileImagerFile_PreviousFrame(zvkfileImagerFileHandle file, unsigned current, int filter, unsigned* frame,
                                     bool* atEnd, unsigned maxTries) {
  unsigned f = 0;
  bool end = false;
  if (atEnd != nullptr) *atEnd = false;
  // The search starts before `current`; for frame 0 it reports the end at once.
  return file != nullptr && file->PreviousFrame(current, filter, Out(frame, f), Out(atEnd, end), maxTries);
}

bool zvkfileImagerFile_NearestFrame(zvkfileImagerFileHandle file, unsigned target, int filter, unsigned* frame,
                                    unsigned maxTries) {
  // There is no end flag here, because a target past the last frame is moved onto it.
  unsigned f = 0;
  return file != nullptr && file->NearestFrame(target, filter, Out(frame, f), maxTries);
}

// ---- Frames ---------------------------------------------------------------------------------

bool zvkfileImagerFile_GetFrame(zvkfileImagerFileHandle file, unsigned frame) {
  // The C side has no say in the ROI update: true makes a successful read measure the ROIs before
  // the picture is rendered.
  return file != nullptr && file->GetFrame(frame, true);
}

bool zvkfileImagerFile_GetSuperframe(zvkfileImagerFileHandle file, unsigned frame) {
  return file != nullptr && file->GetSuperframe(frame, true);
}

bool zvkfileImagerFile_UpdateFrame(zvkfileImagerFileHandle file) {
  // Reduces the held frame again without reading it from the recording, for example after a change
  // of unit or parameters. It fails while no frame has been read.
  return file != nullptr && file->UpdateFrame(true);
}

// -1 stands for no frame, since 0 is the first one.
int zvkfileImagerFile_frameNumber(zvkfileImagerFileHandle file) {
  return file != nullptr ? file->frameNumber() : -1;
}

bool zvkfileImagerFile_hasFrame(zvkfileImagerFileHandle file) { return file != nullptr && file->hasFrame(); }

// ---- Extraction -------------------------------------------------------------------------------

bool zvkfileImagerFile_Extract(zvkfileImagerFileHandle file, const char* path,
                               zvkfileImagerFileExtractOptionsHandle options) {
  // Tested before the other arguments because the flag below is cleared even when the file or path
  // is then refused.
  if (options == nullptr) return false;
  // A stop request is for one extraction; a stale one must not end this one at once.
  options->abort.store(false, std::memory_order_seq_cst);
  // A stop request made before this call is lost; only one stored after the reset, typically from
  // another thread, can reach the extraction.
  if (file == nullptr || path == nullptr || !file->isOpen()) return false;
  // Writes through the default file system; unlike Open, the path is not matched against the URI
  // handlers. The options go in by reference, so they must stay alive until the call returns.
  return file->Extract(zvk::fileSystem(), path, *options);
}

}  // extern "C"
