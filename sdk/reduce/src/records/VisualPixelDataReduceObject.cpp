/*
 * Holds one image with its header and makes deep copies of it. Duplicate copies the layout fields,
 * has BufferBytes work out the size from the strides, and then gives the copy a pixel buffer of
 * its own.
 */
#include "zvk/reduce/VisualPixelDataReduceObject.h"

#include <cstdlib>
#include <cstring>

#include "NewRecordOfKind.h"
#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::reduce {

const SGuid CVisualPixelDataReduceObject::typeID{
    0xAD995914, 0x47A1, 0x4DCD, {0x82, 0x9C, 0xCB, 0x1A, 0xAF, 0xC5, 0x95, 0xDA}};

namespace {

// The bytes of an image's buffer as its layout describes it; 0 when it does not fit.
uint64_t BufferBytes(const TypedImage& image) {
  if (image.data == nullptr) return 0;
  // A depth of 0 counts as one plane: a plane stride of 6000 gives 6000 bytes at depth 0 and 18000
  // at depth 3.
  const uint64_t depth = image.depth == 0 ? 1 : image.depth;
  // Dividing first finds a product too large for 64 bits before it can wrap to a small size.
  if (image.planeStride != 0 && depth > UINT64_MAX / image.planeStride) return 0;
  if (image.planeStride != 0) return image.planeStride * depth;
  if (image.rowStride != 0 && image.height > UINT64_MAX / image.rowStride) return 0;
  return image.rowStride * image.height;
}

}  // namespace

CVisualPixelDataReduceObject::CVisualPixelDataReduceObject() {
  version = 0x10000;
  valid = true;
  preset = 0;
  persist = false;
}

bool CVisualPixelDataReduceObject::Register() {
  return CReduceObjectFactory::Register<CVisualPixelDataReduceObject>("VisualPixelData", typeID);
}

std::shared_ptr<IReduceObject> CVisualPixelDataReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CVisualPixelDataReduceObject>();
  CopyBaseTo(*copy);
  copy->version = version;
  std::memcpy(copy->header, header, sizeof(header));
  TypedImage& target = copy->image;
  target.Reset();
  target.type = image.type;
  target.width = image.width;
  target.height = image.height;
  target.depth = image.depth;
  target.rowStride = image.rowStride;
  target.planeStride = image.planeStride;
  const uint64_t bytes = BufferBytes(image);
  if (bytes != 0) {
    // The size is 64-bit, so it must fit size_t before the cast.
    void* buffer = bytes <= SIZE_MAX ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
    if (buffer == nullptr) {
      // The copy is still returned, with its layout but without pixels, so callers must test its
      // data pointer.
      logger().WriteLine(Format("CVisualPixelDataReduceObject::Duplicate: cannot allocate {} bytes", bytes));
    } else {
      std::memcpy(buffer, image.data, static_cast<size_t>(bytes));
      target.data = buffer;
    }
  }
  return copy;
}

void CVisualPixelDataReduceObject::Default() {
  valid = true;
  // Reset would lose the type, so it is carried across.
  const EDataType keptType = image.type;
  image.Reset();
  image.type = keptType;
  image.depth = 0;
  std::memset(header, 0, sizeof(header));
}

}  // namespace zvk::reduce
