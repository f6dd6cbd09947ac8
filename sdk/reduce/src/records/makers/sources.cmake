# Sources of this folder, added to the reduce library: the makers' records (factory
# calibrations, camera and frame information) that the frame filters, the formats and the
# converters all read.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BrackwellFactoryCalReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CyanelFactoryCalReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LorvaneReduceObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MurrelFrameInfoReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NorrvikReduceObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuarnelCameraInfoReduceObject.cpp
)
