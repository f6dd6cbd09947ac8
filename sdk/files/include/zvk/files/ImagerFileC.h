#ifndef ZVK_FILES_IMAGERFILEC_H
#define ZVK_FILES_IMAGERFILEC_H
/* Flat C interface of the extraction options and the format registry, usable from C and
 * from C++. Every function forwards to one operation of IImagerFile::SExtractOptions or of
 * imagerFileFactory(). Handles are trusted: a null options handle is accepted only by
 * zvkfileImagerFileExtractOptions_Free. String lists are the core's zvkStringArrayHandle
 * (released with zvkStringArray_Free) and strings are zvkStrDup copies (zvkStrFree). */

#include "zvk/CoreC.h"

#ifdef __cplusplus
#include "zvk/files/ImagerFile.h"

typedef zvk::file::IImagerFile::SExtractOptions* zvkfileImagerFileExtractOptionsHandle;
extern "C" {
#else
#include <stdbool.h>

typedef struct zvkfileImagerFileExtractOptionsCell* zvkfileImagerFileExtractOptionsHandle;
#endif

/* Called after every source frame of an extraction; returning true stops it (successfully,
 * with fewer frames). */
typedef bool (*zvkfileExtractProgressFn)(unsigned done, unsigned total, void* userData);

/* ---- Extraction options ------------------------------------------------------------ */

/* New options: every stream and preset, frames 0 to the last, decimation 1, no callback,
 * no preferred format. Null when memory runs out. */
zvkfileImagerFileExtractOptionsHandle zvkfileImagerFileExtractOptions_Alloc(void);
/* Destroys the options and releases their callback; null does nothing. */
void zvkfileImagerFileExtractOptions_Free(zvkfileImagerFileExtractOptionsHandle options);
int zvkfileImagerFileExtractOptions_preset(zvkfileImagerFileExtractOptionsHandle options);
void zvkfileImagerFileExtractOptions_setPreset(zvkfileImagerFileExtractOptionsHandle options, int preset);
unsigned zvkfileImagerFileExtractOptions_startFrame(zvkfileImagerFileExtractOptionsHandle options);
void zvkfileImagerFileExtractOptions_setStartFrame(zvkfileImagerFileExtractOptionsHandle options,
                                                   unsigned frame);
unsigned zvkfileImagerFileExtractOptions_endFrame(zvkfileImagerFileExtractOptionsHandle options);
void zvkfileImagerFileExtractOptions_setEndFrame(zvkfileImagerFileExtractOptionsHandle options,
                                                 unsigned frame);
unsigned zvkfileImagerFileExtractOptions_decimation(zvkfileImagerFileExtractOptionsHandle options);
void zvkfileImagerFileExtractOptions_setDecimation(zvkfileImagerFileExtractOptionsHandle options,
                                                   unsigned decimation);
/* Null when no format is preferred, otherwise a zvkStrDup copy of its name. */
char* zvkfileImagerFileExtractOptions_preferredFormat(zvkfileImagerFileExtractOptionsHandle options);
/* Null clears the preference; otherwise the name is copied. */
void zvkfileImagerFileExtractOptions_setPreferredFormat(zvkfileImagerFileExtractOptionsHandle options,
                                                        const char* name);
/* Asks a running extraction to stop before its next frame; callable from any thread. */
void zvkfileImagerFileExtractOptions_Abort(zvkfileImagerFileExtractOptionsHandle options);
/* Null callback removes the progress callback; otherwise callback(done, total, userData)
 * is called after every source frame. userData stays the caller's. */
void zvkfileImagerFileExtractOptions_setProgressCallback(zvkfileImagerFileExtractOptionsHandle options,
                                                         zvkfileExtractProgressFn callback, void* userData);

/* ---- Format registry --------------------------------------------------------------- */

/* Every registered format name, in recognition order. */
zvkStringArrayHandle zvkfileImagerFileFactory_formats(void);
/* The formats that can create recordings, in recognition order. */
zvkStringArrayHandle zvkfileImagerFileFactory_writableFormats(void);
/* The format preference list that breaks creation ties. */
zvkStringArrayHandle zvkfileImagerFileFactory_formatPreference(void);
/* Replaces the preference list with the strings of `names` (null: an empty list). */
void zvkfileImagerFileFactory_setFormatPreference(zvkStringArrayHandle names);
bool zvkfileImagerFileFactory_preferAtsFormat(void);
void zvkfileImagerFileFactory_setPreferAtsFormat(bool preferAts);

#ifdef __cplusplus
}
#endif

#endif
