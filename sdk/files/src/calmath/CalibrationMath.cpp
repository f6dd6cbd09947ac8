#include "zvk/files/CalibrationMath.h"
