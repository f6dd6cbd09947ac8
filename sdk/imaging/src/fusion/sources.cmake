# Sources of the visible/infrared fusion, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FusionRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FusionResample.cpp
)
