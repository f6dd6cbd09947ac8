# Sources of this folder, added to the reduce library: the field-of-view, frame-header,
# fusion, visual-pixel-data, workspace, Kelo calibration and colour-palette record
# kinds.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorPalReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FOVReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameHeaderReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FusionReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VisualPixelDataReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceReduceObject.cpp
)
