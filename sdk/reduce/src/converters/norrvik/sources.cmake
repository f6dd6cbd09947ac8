# Sources of this folder, added to the reduce library: the Norrvik measurement model
# and converter.
target_sources(zvk_reduce PRIVATE
  src/converters/norrvik/MeasConv.cpp
  src/converters/norrvik/NorrvikConverter.cpp
)
