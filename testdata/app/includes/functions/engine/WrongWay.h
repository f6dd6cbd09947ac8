#pragma once

#include "functions/engine/MeasFuncRecords.h"
#include "document/DocumentModel.h"
