# Sources of this folder, added to the reduce library: the palette model. It sits here
# rather than in imaging because the ROI list colours its ROIs from it.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Palette.cpp
)
