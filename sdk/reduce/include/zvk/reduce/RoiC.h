#pragma once
/// \file
/// Flat C interfaces of single ROIs and of ROI lists, for programs in other languages.
///
/// A ROI handle is a caller-owned box holding one shared reference to a ROI; release it
/// with `zvkreduceRoi_Free` (the ROI lives on while its list or another handle holds it).
/// A list handle owns its list; release it with `zvkreduceRoiList_Free`. Texts returned
/// are `zvkStrDup` copies released with `zvkStrFree`. Statistics are those last computed.
/// Handles, point arguments and paths must be valid (null handles to the Free functions
/// are ignored). Nothing throws.

#include <cstdint>

#include "zvk/Values.h"
#include "zvk/reduce/Roi.h"

extern "C" {
typedef struct zvkreduceRoiBox* zvkreduceRoiHandle;
typedef struct zvkreduceRoiListBox* zvkreduceRoiListHandle;

void zvkreduceRoi_Free(zvkreduceRoiHandle roi);
char* zvkreduceRoi_name(zvkreduceRoiHandle roi);
int32_t zvkreduceRoi_type(zvkreduceRoiHandle roi);
bool zvkreduceRoi_ExportBitmask(zvkreduceRoiHandle roi, const char* path);
bool zvkreduceRoi_ExportSvg(zvkreduceRoiHandle roi, const char* path);
double zvkreduceRoi_emissivity(zvkreduceRoiHandle roi);
/// Stores e clamped to [0, 1]; NaN stores 0.
void zvkreduceRoi_setEmissivity(zvkreduceRoiHandle roi, double e);
double zvkreduceRoi_distance(zvkreduceRoiHandle roi);
/// Stores d when positive, else 0 (NaN too).
void zvkreduceRoi_setDistance(zvkreduceRoiHandle roi, double d);
bool zvkreduceRoi_useEmissivity(zvkreduceRoiHandle roi);
void zvkreduceRoi_setUseEmissivity(zvkreduceRoiHandle roi, bool use);
bool zvkreduceRoi_useDistance(zvkreduceRoiHandle roi);
void zvkreduceRoi_setUseDistance(zvkreduceRoiHandle roi, bool use);
double zvkreduceRoi_mean(zvkreduceRoiHandle roi);
double zvkreduceRoi_sum(zvkreduceRoiHandle roi);
double zvkreduceRoi_standardDeviation(zvkreduceRoiHandle roi);
double zvkreduceRoi_minValue(zvkreduceRoiHandle roi);
double zvkreduceRoi_maxValue(zvkreduceRoiHandle roi);
uint32_t zvkreduceRoi_numPixels(zvkreduceRoiHandle roi);
zvk::SPoint zvkreduceRoi_minPosition(zvkreduceRoiHandle roi);
zvk::SPoint zvkreduceRoi_maxPosition(zvkreduceRoiHandle roi);
double zvkreduceRoi_centerValue(zvkreduceRoiHandle roi);
zvk::reduce::SPointF zvkreduceRoi_centerPosition(zvkreduceRoiHandle roi);
bool zvkreduceRoi_areaValid(zvkreduceRoiHandle roi);
double zvkreduceRoi_pixelArea(zvkreduceRoiHandle roi);
double zvkreduceRoi_area(zvkreduceRoiHandle roi);
/// The area flag for Line and MultiLine ROIs; false for every other type.
bool zvkreduceRoi_lengthValid(zvkreduceRoiHandle roi);
double zvkreduceRoi_length(zvkreduceRoiHandle roi);

zvkreduceRoiListHandle zvkreduceRoiList_Alloc(void);
void zvkreduceRoiList_Free(zvkreduceRoiListHandle list);
uint32_t zvkreduceRoiList_size(zvkreduceRoiListHandle list);
void zvkreduceRoiList_RemoveAll(zvkreduceRoiListHandle list);
/// A new handle to entry `index`, or null when out of range.
zvkreduceRoiHandle zvkreduceRoiList_at(zvkreduceRoiListHandle list, uint32_t index);
void zvkreduceRoiList_Remove(zvkreduceRoiListHandle list, zvkreduceRoiHandle roi);
zvkreduceRoiHandle zvkreduceRoiList_AddCursor(zvkreduceRoiListHandle list, const zvk::reduce::SPointF* point);
zvkreduceRoiHandle zvkreduceRoiList_AddRect(zvkreduceRoiListHandle list, zvk::reduce::SRectF rect);
zvkreduceRoiHandle zvkreduceRoiList_AddLine(zvkreduceRoiListHandle list, const zvk::reduce::SPointF* first,
                                            const zvk::reduce::SPointF* second);
zvkreduceRoiHandle zvkreduceRoiList_AddEllipse(zvkreduceRoiListHandle list, zvk::reduce::SRectF rect);
/// All ROIs as XML.
bool zvkreduceRoiList_Save(zvkreduceRoiListHandle list, const char* path);
/// XML or binary, added to the list.
bool zvkreduceRoiList_Load(zvkreduceRoiListHandle list, const char* path);
}
