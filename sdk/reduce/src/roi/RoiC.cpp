/*
 * Exposes regions and region lists to C callers through opaque handles, each a small heap box
 * around the C++ object. The region functions read or set fields of the boxed region; the
 * statistics are returned as last stored and nothing is recalculated here. The list functions
 * create, look up, remove, save and load regions and wrap those they return in new boxes. Apart
 * from the two Free functions and the roi argument of zvkreduceRoiList_Remove, handles must not be
 * null.
 */
#include "zvk/reduce/RoiC.h"

#include <cmath>
#include <new>

#include "zvk/CoreC.h"
#include "zvk/reduce/RoiList.h"

// Holds its own copy of the pointer. Each lookup makes a new box, so two handles to one region
// differ in address and each needs its own zvkreduceRoi_Free.
struct zvkreduceRoiBox {
  zvk::reduce::TRoiPtr roi;
};

struct zvkreduceRoiListBox {
  zvk::reduce::CRoiList list;
};

namespace {

using namespace zvk::reduce;

// A null handle means either that there was no region or that the box could not be allocated; the
// caller cannot tell which.
zvkreduceRoiHandle Box(const TRoiPtr& roi) {
  if (!roi) return nullptr;
  return new (std::nothrow) zvkreduceRoiBox{roi};
}

const CStats& Stats(zvkreduceRoiHandle h) { return h->roi->stats; }

}  // namespace

extern "C" {

void zvkreduceRoi_Free(zvkreduceRoiHandle roi) { delete roi; }
char* zvkreduceRoi_name(zvkreduceRoiHandle roi) { return zvkStrDup(roi->roi->name.c_str()); }
int32_t zvkreduceRoi_type(zvkreduceRoiHandle roi) { return static_cast<int32_t>(roi->roi->type); }
// The test of path comes first, so a null path returns false without reaching the region.
bool zvkreduceRoi_ExportBitmask(zvkreduceRoiHandle roi, const char* path) {
  return path && roi->roi->ExportBitmask(path);
}
bool zvkreduceRoi_ExportSvg(zvkreduceRoiHandle roi, const char* path) {
  return path && roi->roi->ExportSvg(path);
}
double zvkreduceRoi_emissivity(zvkreduceRoiHandle roi) { return roi->roi->emissivity; }
// Clamps to 0..1: 1.3 becomes 1 and -0.2 becomes 0. NaN fails both comparisons and also becomes 0.
// useEmissivity is a separate switch that this does not turn on.
void zvkreduceRoi_setEmissivity(zvkreduceRoiHandle roi, double e) {
  roi->roi->emissivity = e > 1.0 ? 1.0 : (e > 0.0 ? e : 0.0);
}
double zvkreduceRoi_distance(zvkreduceRoiHandle roi) { return roi->roi->distance; }
// Written as d > 0.0 so that NaN ends up as 0 along with the negative values.
void zvkreduceRoi_setDistance(zvkreduceRoiHandle roi, double d) { roi->roi->distance = d > 0.0 ? d : 0.0; }
bool zvkreduceRoi_useEmissivity(zvkreduceRoiHandle roi) { return roi->roi->useEmissivity; }
void zvkreduceRoi_setUseEmissivity(zvkreduceRoiHandle roi, bool use) { roi->roi->useEmissivity = use; }
bool zvkreduceRoi_useDistance(zvkreduceRoiHandle roi) { return roi->roi->useDistance; }
void zvkreduceRoi_setUseDistance(zvkreduceRoiHandle roi, bool use) { roi->roi->useDistance = use; }
double zvkreduceRoi_mean(zvkreduceRoiHandle roi) { return Stats(roi).mean; }
double zvkreduceRoi_sum(zvkreduceRoiHandle roi) { return Stats(roi).sum; }
double zvkreduceRoi_standardDeviation(zvkreduceRoiHandle roi) { return Stats(roi).standardDeviation; }
double zvkreduceRoi_minValue(zvkreduceRoiHandle roi) { return Stats(roi).minValue; }
double zvkreduceRoi_maxValue(zvkreduceRoiHandle roi) { return Stats(roi).maxValue; }
uint32_t zvkreduceRoi_numPixels(zvkreduceRoiHandle roi) { return Stats(roi).numPixels; }
zvk::SPoint zvkreduceRoi_minPosition(zvkreduceRoiHandle roi) { return Stats(roi).minPosition; }
zvk::SPoint zvkreduceRoi_maxPosition(zvkreduceRoiHandle roi) { return Stats(roi).maxPosition; }
double zvkreduceRoi_centerValue(zvkreduceRoiHandle roi) { return Stats(roi).centerValue; }
SPointF zvkreduceRoi_centerPosition(zvkreduceRoiHandle roi) {
  return {Stats(roi).centerPosition.x, Stats(roi).centerPosition.y};
}
bool zvkreduceRoi_areaValid(zvkreduceRoiHandle roi) { return Stats(roi).areaValid; }
double zvkreduceRoi_pixelArea(zvkreduceRoiHandle roi) { return Stats(roi).pixelArea; }
double zvkreduceRoi_area(zvkreduceRoiHandle roi) { return Stats(roi).area; }
// Lines have no validity flag of their own: they share areaValid, and other region types report
// false whatever it holds.
bool zvkreduceRoi_lengthValid(zvkreduceRoiHandle roi) {
  const ERoiType t = roi->roi->type;
  return (t == ERoiType::Line || t == ERoiType::MultiLine) && Stats(roi).areaValid;
}
// Returns the stored number for any type, so zvkreduceRoi_lengthValid should be asked first.
double zvkreduceRoi_length(zvkreduceRoiHandle roi) { return Stats(roi).length; }

zvkreduceRoiListHandle zvkreduceRoiList_Alloc(void) { return new (std::nothrow) zvkreduceRoiListBox; }
void zvkreduceRoiList_Free(zvkreduceRoiListHandle list) { delete list; }
uint32_t zvkreduceRoiList_size(zvkreduceRoiListHandle list) {
  return static_cast<uint32_t>(list->list.size());
}
void zvkreduceRoiList_RemoveAll(zvkreduceRoiListHandle list) { list->list.removeAll(); }
zvkreduceRoiHandle zvkreduceRoiList_at(zvkreduceRoiListHandle list, uint32_t index) {
  return Box(list->list.at(index));
}
// Only the list is changed: the caller's handle still exists and must still be freed.
void zvkreduceRoiList_Remove(zvkreduceRoiListHandle list, zvkreduceRoiHandle roi) {
  if (roi) list->list.remove(roi->roi);
}

// The point is dereferenced unchecked and must not be null. The region joins the list before it is
// boxed, so if the box cannot be allocated the result is null although the region was added. The
// other Add functions work in the same order.
zvkreduceRoiHandle zvkreduceRoiList_AddCursor(zvkreduceRoiListHandle list, const SPointF* point) {
  TRoiPtr roi = CreateCursorRoi(list->list.NewName(ERoiType::Cursor), *point);
  list->list.add(roi);
  return Box(roi);
}

zvkreduceRoiHandle zvkreduceRoiList_AddRect(zvkreduceRoiListHandle list, SRectF rect) {
  TRoiPtr roi = CreateRectRoi(list->list.NewName(ERoiType::Rect), rect);
  list->list.add(roi);
  return Box(roi);
}

// Both points are dereferenced, so neither may be null.
zvkreduceRoiHandle zvkreduceRoiList_AddLine(zvkreduceRoiListHandle list, const SPointF* first,
                                            const SPointF* second) {
  TRoiPtr roi = CreateLineRoi(list->list.NewName(ERoiType::Line), *first, *second);
  list->list.add(roi);
  return Box(roi);
}

zvkreduceRoiHandle zvkreduceRoiList_AddEllipse(zvkreduceRoiListHandle list, SRectF rect) {
  TRoiPtr roi = CreateEllipseRoi(list->list.NewName(ERoiType::Ellipse), rect);
  list->list.add(roi);
  return Box(roi);
}

// The null test must precede the conversion, since a std::string cannot be built from a null
// pointer.
bool zvkreduceRoiList_Save(zvkreduceRoiListHandle list, const char* path) {
  return path && list->list.Save(std::string(path), CRoiList::kAllRois);
}

bool zvkreduceRoiList_Load(zvkreduceRoiListHandle list, const char* path) {
  return path && list->list.Load(std::string(path));
}

}  // extern "C"
