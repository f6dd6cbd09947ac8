#pragma once
/// \file
/// Umbrella header of the files library: includes every public header of zvk::files.

#include "zvk/files/ATSImagerFile.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/FolderImagerFile.h"
#include "zvk/files/ImageImagerFile.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileC.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/MATImagerFile.h"
#include "zvk/files/NormImagerFile.h"
#include "zvk/files/PODFile.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/files/PersistedArray.h"
#include "zvk/files/RawImagerFile.h"
#include "zvk/files/VQFImagerFile.h"
#include "zvk/files/VectorFile.h"
