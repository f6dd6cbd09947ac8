# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/APERenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ASRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LDXRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PERenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlateauTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoStepBilateral.cpp
)
