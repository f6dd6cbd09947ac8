#ifndef ZVK_IMAGING_IMAGERFILEC_H
#define ZVK_IMAGING_IMAGERFILEC_H
/* Flat C interface of the imager-file facade (zvk::file::CImagerFile), usable from C and
 * from C++. Every function forwards to one facade operation; the extraction options and
 * the format registry are in zvk/files/ImagerFileC.h.
 *
 * Handles: an imager-file handle is a facade on the heap (zvkfileImagerFile_Alloc, released
 * with zvkfileImagerFile_Free, which closes it). Buffers come out as typed-buffer cells
 * (zvk/TypedBufferC.h, released with zvkTypedBuffer_Free): each holds one shared
 * reference, so it stays valid after the facade moves to another frame or closes. Object
 * parameters come out as record cells released with zvkreduceObjectParameters_Free.
 *
 * A null imager-file handle reads as a closed facade (the values in brackets below) and
 * operations on it fail (false, null); so do null output pointers where a result is
 * written. Nothing throws. One thread at a time per handle; only
 * zvkfileImagerFileExtractOptions_Abort may be called from another thread while an
 * extraction runs. */

#include "zvk/CoreC.h"
#include "zvk/TypedBufferC.h"
#include "zvk/files/ImagerFileC.h"

#ifdef __cplusplus
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/ReduceObjectsC.h"
#include "zvk/reduce/RoiList.h"

typedef zvk::file::CImagerFile* zvkfileImagerFileHandle;
typedef zvk::EUnit zvkEUnit;
typedef zvk::ETempType zvkETempType;
/* The facade's own record array and ROI list, for the C++ side and the record functions
 * of zvk/reduce/ReduceObjectsC.h. */
typedef zvk::reduce::CReduceObjectArray* zvkfileImagerFileReduceObjects;
typedef zvk::reduce::CRoiList* zvkfileImagerFileRoiList;
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>

typedef struct zvkfileImagerFileCell* zvkfileImagerFileHandle;
/* The C side of zvk::EUnit and zvk::ETempType, 32-bit enumerations. */
typedef uint32_t zvkEUnit;
typedef uint32_t zvkETempType;
typedef struct zvkreduceReduceObjectsCell* zvkfileImagerFileReduceObjects;
typedef struct zvkfileImagerFileRoiListCell* zvkfileImagerFileRoiList;
typedef struct zvkreduceObjectParametersCell* zvkreduceObjectParametersHandle;
#endif

/* Allocates one facade buffer of `count` elements of `type`: a new typed-buffer cell (for
 * example from zvkPInvokeTypedBuffer_Alloc) that the facade takes over and frees. A null
 * cell, or one of another type or size, makes the read that needed the buffer fail. */
typedef zvkTypedBufferHandle (*zvkfileImagerFileAllocFn)(zvkEDataType type, uint32_t count);

/* ---- Life cycle -------------------------------------------------------------------- */

/* A closed facade; null when memory runs out. */
zvkfileImagerFileHandle zvkfileImagerFile_Alloc(void);
/* Closes and destroys the facade; null does nothing. Cells handed out stay valid. */
void zvkfileImagerFile_Free(zvkfileImagerFileHandle file);
/* Opens `path` through the registry with `openFlags` (2 opens sibling preset files too).
 * A path with a registered URI prefix uses that prefix's file system, any other the local
 * one. Closes what was open first, also when the open fails. Null path: false. */
bool zvkfileImagerFile_Open(zvkfileImagerFileHandle file, const char* path, unsigned openFlags);
void zvkfileImagerFile_Close(zvkfileImagerFileHandle file);
bool zvkfileImagerFile_isOpen(zvkfileImagerFileHandle file);

/* ---- Stream 0 (closed: the value in brackets) ------------------------------------- */

unsigned zvkfileImagerFile_width(zvkfileImagerFileHandle file);          /* [0] */
unsigned zvkfileImagerFile_height(zvkfileImagerFileHandle file);         /* [0] */
unsigned zvkfileImagerFile_numPixels(zvkfileImagerFileHandle file);      /* [0] */
unsigned zvkfileImagerFile_numFrames(zvkfileImagerFileHandle file);      /* [0] */
zvkEDataType zvkfileImagerFile_dataType(zvkfileImagerFileHandle file);   /* [14] */
zvkEUnit zvkfileImagerFile_baseUnit(zvkfileImagerFileHandle file);       /* [12] */
zvkETempType zvkfileImagerFile_baseTempType(zvkfileImagerFileHandle file); /* [0] */
bool zvkfileImagerFile_isAbated(zvkfileImagerFileHandle file);           /* [false] */
bool zvkfileImagerFile_isSuperframing(zvkfileImagerFileHandle file);     /* [false] */
int zvkfileImagerFile_initialPreset(zvkfileImagerFileHandle file);       /* [-1] */
int zvkfileImagerFile_GetPreset(zvkfileImagerFileHandle file, unsigned frame); /* [-1] */
/* The recording's preset flags into flags[0 .. count-1] (false past 8); false without
 * source information, for a negative count, or null flags with a positive count. */
bool zvkfileImagerFile_GetAvailablePresets(zvkfileImagerFileHandle file, bool* flags, int count);
/* Stream 0's merged presets; [false]. */
bool zvkfileImagerFile_GetAbatedPresets(zvkfileImagerFileHandle file, bool* flags, int count);
unsigned zvkfileImagerFile_numPresets(zvkfileImagerFileHandle file);
/* Preset of the current frame (for a superframe its lowest). */
uint8_t zvkfileImagerFile_preset(zvkfileImagerFileHandle file);
bool zvkfileImagerFile_isSuperframe(zvkfileImagerFileHandle file);
bool zvkfileImagerFile_canChangeObjectParameters(zvkfileImagerFileHandle file);

/* ---- Buffers of the current frame (new cells, possibly holding no buffer) ------------ */

/* The frame as read. */
zvkTypedBufferHandle zvkfileImagerFile_original(zvkfileImagerFileHandle file);
/* The corrected frame (the same buffer as original without correction). */
zvkTypedBufferHandle zvkfileImagerFile_adjusted(zvkfileImagerFileHandle file);
/* The frame in the output unit (the same buffer as adjusted without conversion). */
zvkTypedBufferHandle zvkfileImagerFile_final(zvkfileImagerFileHandle file);
/* One status byte per pixel. */
zvkTypedBufferHandle zvkfileImagerFile_status(zvkfileImagerFileHandle file);
/* One preset byte per pixel of a merged frame. */
zvkTypedBufferHandle zvkfileImagerFile_subframeMap(zvkfileImagerFileHandle file);
/* The part of preset `index` of a superframe; a cell without a buffer for index above 7. */
zvkTypedBufferHandle zvkfileImagerFile_subframe(zvkfileImagerFileHandle file, uint8_t index);

/* ---- Units ------------------------------------------------------------------------- */

bool zvkfileImagerFile_HasUnit(zvkfileImagerFileHandle file, zvkEUnit unit);
unsigned zvkfileImagerFile_numSupportedUnits(zvkfileImagerFileHandle file);
/* Unit `index` of the supported list; 12 when out of range. */
zvkEUnit zvkfileImagerFile_supportedUnit(zvkfileImagerFileHandle file, unsigned index);
/* The output unit and scale in effect; false (nothing written) for null pointers. */
bool zvkfileImagerFile_GetUnit(zvkfileImagerFileHandle file, zvkEUnit* unit, zvkETempType* tempType);
/* Switches the output unit; the current frame is redone only by UpdateFrame. */
bool zvkfileImagerFile_SetUnit(zvkfileImagerFileHandle file, zvkEUnit unit, zvkETempType tempType);

/* ---- Correction and object parameters ----------------------------------------------- */

/* Switches gain/offset and bad-pixel correction; follow with UpdateFrame. */
bool zvkfileImagerFile_EnableNUC(zvkfileImagerFileHandle file, bool nuc, bool badPixels);
bool zvkfileImagerFile_hasNUC(zvkfileImagerFileHandle file);
bool zvkfileImagerFile_hasBP(zvkfileImagerFileHandle file);
/* A new record cell holding a copy of the object parameters in use; null when there are
 * none. */
zvkreduceObjectParametersHandle zvkfileImagerFile_objectParameters(zvkfileImagerFileHandle file);
/* A copy of the cell's record becomes the override (applied at the next read or update);
 * a null cell, or one without a record, clears the override. The cell stays the caller's. */
void zvkfileImagerFile_setObjectParameters(zvkfileImagerFileHandle file, zvkreduceObjectParametersHandle params);
/* Drops the override and restores the recording's own values. */
void zvkfileImagerFile_ResetObjectParameters(zvkfileImagerFileHandle file);

/* ---- Members owned by the facade (valid while the handle lives) ---------------------- */

zvkfileImagerFileReduceObjects zvkfileImagerFile_reduceObjects(zvkfileImagerFileHandle file);
zvkfileImagerFileRoiList zvkfileImagerFile_rois(zvkfileImagerFileHandle file);
/* Makes `alloc` the source of every facade buffer; null restores the built-in one. */
void zvkfileImagerFile_setAllocator(zvkfileImagerFileHandle file, zvkfileImagerFileAllocFn alloc);

/* ---- Navigation ---------------------------------------------------------------------
 * filter: -1 every frame, -2 whole superframes, -3 frames where the complete preset
 * sequence starts, 0 and above frames of that preset. A search examines at most
 * maxTries + 1 frames. True with *frame set on a match; running past either end gives
 * false with *atEnd true, an exhausted budget false with *atEnd false. No frame is read. */

bool zvkfileImagerFile_FirstFrame(zvkfileImagerFileHandle file, int filter, unsigned* frame, bool* atEnd,
                                  unsigned maxTries);
bool zvkfileImagerFile_LastFrame(zvkfileImagerFileHandle file, int filter, unsigned* frame, bool* atEnd,
                                 unsigned maxTries);
bool zvkfileImagerFile_NextFrame(zvkfileImagerFileHandle file, unsigned current, int filter, unsigned* frame,
                                 bool* atEnd, unsigned maxTries);
bool zvkfileImagerFile_PreviousFrame(zvkfileImagerFileHandle file, unsigned current, int filter, unsigned* frame,
                                     bool* atEnd, unsigned maxTries);
/* The qualifying frame nearest to `target`, the earlier one on equal distance. */
bool zvkfileImagerFile_NearestFrame(zvkfileImagerFileHandle file, unsigned target, int filter, unsigned* frame,
                                    unsigned maxTries);

/* ---- Frames (each updates the ROI statistics) --------------------------------------- */

/* Reads and reduces `frame` (a plain or merged frame, as the stream stores it). */
bool zvkfileImagerFile_GetFrame(zvkfileImagerFileHandle file, unsigned frame);
/* Reads and merges the superframe the stream assembles for `frame`. */
bool zvkfileImagerFile_GetSuperframe(zvkfileImagerFileHandle file, unsigned frame);
/* Reduces the frame held again after a change of unit, parameters or correction. */
bool zvkfileImagerFile_UpdateFrame(zvkfileImagerFileHandle file);
/* The current frame's number; -1 before the first read since opening. */
int zvkfileImagerFile_frameNumber(zvkfileImagerFileHandle file);
bool zvkfileImagerFile_hasFrame(zvkfileImagerFileHandle file);

/* ---- Extraction -----------------------------------------------------------------------
 * Copies frames of the open recording into a new recording at `path` (no extension: the
 * target format adds its own) on the local file system. A stop request left on the
 * options from an earlier extraction is cleared first. False when closed, for a null path
 * or null options. */
bool zvkfileImagerFile_Extract(zvkfileImagerFileHandle file, const char* path,
                               zvkfileImagerFileExtractOptionsHandle options);

#ifdef __cplusplus
}
#endif

#endif
