# Sources of this folder, added to the reduce library: the Ombrant calibration model
# and the Lorvane converter.
target_sources(zvk_reduce PRIVATE
  src/converters/lorvane/LorvaneConverter.cpp
  src/converters/lorvane/OmbrantConv.cpp
)
