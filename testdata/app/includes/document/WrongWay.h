#pragma once

#include "document/DocumentTypes.h"
#include "imageview/RoiImageView.h"
