# Sources of this folder, added to the reduce library: the units of pixel values and their
# names, below every folder that stores or converts a unit.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Units.cpp
)
