# Sources of this folder, added to the reduce library: the Lorvane records, the Ombrant
# calibration model and the converter.
target_sources(zvk_reduce PRIVATE
  src/lorvane/LorvaneConverter.cpp
  src/lorvane/LorvaneReduceObjects.cpp
  src/lorvane/OmbrantConv.cpp
)
