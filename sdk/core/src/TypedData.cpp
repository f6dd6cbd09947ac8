#include "zvk/TypedData.h"

static_assert(zvk::DataTypeWidth(zvk::RGB48) == 6);
static_assert(zvk::DataTypeWidth(zvk::InvalidDataType) == 1);
