// The Lorvane records: camera information and factory calibration with their stored
// forms, walked field by field for saving, loading and clearing, and the frame
// information, which is never stored.
#include "zvk/reduce/LorvaneReduceObjects.h"

#include <cstring>

#include "records/NewRecordOfKind.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::reduce {

namespace {

// The typed reads and writes of the stored forms, by field type.
struct SFieldReader {
  // The type of the member selects the overload and with it the stored width. Changing a member
  // from uint8_t to uint32_t would therefore change the stored form without any edit in the
  // walkers.
  IFile* file;
  bool operator()(float& v) const { return file->GetFlt32(v); }
  bool operator()(uint32_t& v) const { return file->GetUInt32(v); }
  bool operator()(int32_t& v) const { return file->GetInt32(v); }
  bool operator()(uint8_t& v) const { return file->GetUInt8(v); }
};

struct SFieldWriter {
  IFile* file;
  bool operator()(float& v) const { return file->PutFlt32(v); }
  bool operator()(uint32_t& v) const { return file->PutUInt32(v); }
  bool operator()(int32_t& v) const { return file->PutInt32(v); }
  bool operator()(uint8_t& v) const { return file->PutUInt8(v); }
};

// The camera information's fields before `UseHeaderClock`, in stored order; `text` takes
// each name, `numeric` each number. Both answer false to stop the walk.
template <class FNumeric, class FText>
bool VisitCameraFields(CLorvaneCameraInfoReduceObject& r, FNumeric&& numeric, FText&& text) {
  // In this list the arrays decay to pointers, so the size is taken from CameraName for all four,
  // which requires the four arrays to be equally long.
  for (auto* t : {r.CameraName, r.LensName, r.FilterName, r.ExtraName})
    if (!text(t, sizeof r.CameraName)) return false;
  if (!text(r.SerialNumber, sizeof r.SerialNumber)) return false;
  for (float* v : {&r.HeaderFloat0, &r.HeaderFloat1, &r.HeaderFloat2, &r.HeaderFloat3})
    if (!numeric(*v)) return false;
  if (!numeric(r.HeaderByte) || !numeric(r.HeaderInt)) return false;
  for (uint8_t& v : r.HeaderBytes)
    if (!numeric(v)) return false;
  return true;
}

// The factory calibration's fields in stored order.
template <class FNumeric>
bool VisitCalFields(CLorvaneFactoryCalReduceObject& r, FNumeric&& numeric) {
  // Load, Save and Default share this walk, so a field added here is read, written and cleared at
  // once. Bodies already stored lack it, and Load has no version test that could tell them apart.
  if (!numeric(r.TypeID)) return false;
  for (float* v : {&r.A, &r.B, &r.C, &r.D, &r.E, &r.F, &r.StreamP2})
    if (!numeric(*v)) return false;
  if (!numeric(r.Underflow) || !numeric(r.Overflow)) return false;
  for (float* v : {&r.TMin, &r.TMax, &r.CameraTemp, &r.IntTime})
    if (!numeric(*v)) return false;
  return true;
}

// A text of at most size - 1 characters, NUL-filled behind it.
void CopyText(char* to, const char* from, size_t size) {
  // The clearing comes first and supplies the terminator, so `to` and `from` must not be the same
  // buffer: the text would be gone before it was copied.
  std::memset(to, 0, size);
  // The last byte is left out of the search to keep room for the terminator. With a size of 32 and
  // no NUL in the first 31 bytes, 31 characters are copied and byte 31 stays zero.
  const void* nul = std::memchr(from, 0, size - 1);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - from) : size - 1;
  std::memcpy(to, from, n);
}

// The common part of the three constructors. The version is a parameter because the camera
// information starts at 0x10001 and the other two at 0x10000; `persist` is not touched.
template <class T>
void StartAsEveryFrame(T& r, uint32_t version) {
  r.frame = -1;
  r.preset = 0xFF;
  r.stream = 0;
  r.version = version;
  r.valid = false;
}

// A copy through the registry with every member but the copy's own version.
template <class T>
std::shared_ptr<IReduceObject> DuplicateOf(const T& from) {
  auto copy = priv::NewRecordOfKind<T>();
  const uint32_t ownVersion = copy->version;
  *copy = from;
  copy->version = ownVersion;
  return copy;
}

}  // namespace

// ---- Camera information -----------------------------------------------------------------

CLorvaneCameraInfoReduceObject::CLorvaneCameraInfoReduceObject() { StartAsEveryFrame(*this, 0x10001); }

bool CLorvaneCameraInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CLorvaneCameraInfoReduceObject>("LorvaneCameraInfo", typeID);
}

void CLorvaneCameraInfoReduceObject::Default() {
  valid = false;
  HeaderFloat0 = HeaderFloat1 = HeaderFloat2 = HeaderFloat3 = 0.0f;
  HeaderByte = 0;
  std::memset(HeaderBytes, 0, sizeof HeaderBytes);
  UseHeaderClock = false;
}

std::shared_ptr<IReduceObject> CLorvaneCameraInfoReduceObject::Duplicate() {
  auto copy = DuplicateOf(*this);
  // DuplicateOf returns the base type, but it made the record as this very class, so the static
  // cast is valid.
  auto& c = static_cast<CLorvaneCameraInfoReduceObject&>(*copy);
  // The plain assignment has copied the arrays byte for byte. Writing them again drops what
  // follows the first NUL and makes sure that the copy's texts are terminated.
  CopyText(c.CameraName, CameraName, sizeof CameraName);
  CopyText(c.LensName, LensName, sizeof LensName);
  CopyText(c.FilterName, FilterName, sizeof FilterName);
  CopyText(c.ExtraName, ExtraName, sizeof ExtraName);
  CopyText(c.SerialNumber, SerialNumber, sizeof SerialNumber);
  return copy;
}

bool CLorvaneCameraInfoReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  bool ok = VisitCameraFields(*this, SFieldReader{file}, [&](char* t, size_t n) {
    return file->ReadBytes(t, static_cast<uint32_t>(n));
  });
  uint8_t clock = 0;
  // Bodies up to 0x10000 end with HeaderBytes, so the extra byte is read only for later ones; a
  // short walk skips it too.
  if (ok && bodyVersion > 0x10000) ok = file->GetUInt8(clock);
  // Only the value 1 switches the clock on. A body without the byte leaves `clock` at 0 and gives
  // false.
  UseHeaderClock = clock == 1;
  // The names come from the stream as raw bytes and may fill their arrays without a NUL. The last
  // byte is set even when the load failed, so the texts can be read as C strings either way.
  for (auto* t : {CameraName, LensName, FilterName, ExtraName}) t[sizeof CameraName - 1] = 0;
  SerialNumber[sizeof SerialNumber - 1] = 0;
  if (!ok) logger().WriteLine("LorvaneCameraInfo: the stored fields are short");
  return ok;
}

bool CLorvaneCameraInfoReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  if (!VisitCameraFields(*this, SFieldWriter{file}, [&](char* t, size_t n) {
        return file->WriteBytes(t, static_cast<uint32_t>(n));
      }))
    return false;
  // The condition mirrors the one in Load: a record with version 0x10000 ends after HeaderBytes,
  // while one with 0x10001 adds a byte of 0 or 1. The result for the older version is true because
  // the walk has already succeeded.
  return version <= 0x10000 || file->PutUInt8(UseHeaderClock ? 1 : 0);
}

// ---- Factory calibration ----------------------------------------------------------------

CLorvaneFactoryCalReduceObject::CLorvaneFactoryCalReduceObject() { StartAsEveryFrame(*this, 0x10000); }

bool CLorvaneFactoryCalReduceObject::Register() {
  return CReduceObjectFactory::Register<CLorvaneFactoryCalReduceObject>("LorvaneFactoryCal", typeID);
}

void CLorvaneFactoryCalReduceObject::Default() {
  valid = false;
  // The lambda is generic because the walk passes floats and integers.
  VisitCalFields(*this, [](auto& v) {
    v = 0;
    return true;
  });
}

std::shared_ptr<IReduceObject> CLorvaneFactoryCalReduceObject::Duplicate() { return DuplicateOf(*this); }

// The version is ignored because there is one layout. After a failure the fields already read stay
// in the record, and those behind the failed one are zero from Default.
bool CLorvaneFactoryCalReduceObject::Load(IFile* file, uint32_t /*version*/, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  const bool ok = VisitCalFields(*this, SFieldReader{file});
  if (!ok) logger().WriteLine("LorvaneFactoryCal: the stored fields are short");
  return ok;
}

bool CLorvaneFactoryCalReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  // The null test comes first, so the writer is never built around a null file.
  return file != nullptr && VisitCalFields(*this, SFieldWriter{file});
}

// ---- Frame information ------------------------------------------------------------------

CLorvaneFrameInfoReduceObject::CLorvaneFrameInfoReduceObject() {
  StartAsEveryFrame(*this, 0x10000);
  // StartAsEveryFrame leaves this member alone, so it is set here; Default carries the current
  // value over.
  persist = false;
}

bool CLorvaneFrameInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CLorvaneFrameInfoReduceObject>("LorvaneFrameInfo", typeID);
}

void CLorvaneFrameInfoReduceObject::Default() {
  // The base members stay; the body returns to a new record's zeros.
  CLorvaneFrameInfoReduceObject fresh;
  // The assignment below replaces the whole record, so a base member keeps its value only if it is
  // listed here. `valid` is not listed and therefore returns to false.
  fresh.frame = frame;
  fresh.preset = preset;
  fresh.stream = stream;
  fresh.version = version;
  fresh.persist = persist;
  *this = fresh;
}

std::shared_ptr<IReduceObject> CLorvaneFrameInfoReduceObject::Duplicate() { return DuplicateOf(*this); }

}  // namespace zvk::reduce
