#pragma once
/// \file
/// Umbrella header of the core runtime: includes every public header of zvk::core.

#include "zvk/Ascii.h"
#include "zvk/Base64.h"
#include "zvk/BoundedFile.h"
#include "zvk/Crc32.h"
#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Guid.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/Path.h"
#include "zvk/PropertyArray.h"
#include "zvk/StringUtils.h"
#include "zvk/TypedBuffer.h"
#include "zvk/TypedBufferC.h"
#include "zvk/TypedData.h"
#include "zvk/Values.h"
