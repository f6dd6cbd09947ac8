# Sources of this folder, added to the reduce library: the source-information,
# object-parameters and frame-information record kinds with their flat interfaces.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoExtra.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectParametersC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectParametersReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceInfoC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceInfoGPS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceInfoReduceObject.cpp
)
