# Sources of this folder, added to the reduce library: the Brackwell factory-calibration
# record, its measurement model with the range and array kernels, and the converter.
target_sources(zvk_reduce PRIVATE
  src/brackwell/BkwConv.cpp
  src/brackwell/BrackwellConverter.cpp
  src/brackwell/BrackwellFactoryCalReduceObject.cpp
)
