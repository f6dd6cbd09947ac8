# Sources of this folder, added to the reduce library: the Brackwell measurement model with
# its range and array kernels, and the converter.
target_sources(zvk_reduce PRIVATE
  src/converters/brackwell/BkwConv.cpp
  src/converters/brackwell/BrackwellConverter.cpp
)
