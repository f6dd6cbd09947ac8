# Sources of this folder, added to the reduce library: the Norrvik measurement model,
# records and converter.
target_sources(zvk_reduce PRIVATE
  src/norrvik/MeasConv.cpp
  src/norrvik/NorrvikConverter.cpp
  src/norrvik/NorrvikReduceObjects.cpp
)
