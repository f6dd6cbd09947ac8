#include "Frame.h"

#include "Backend.h"
#include "modules/ImageryViewModule.h"
