# Sources of this folder, added to the reduce library: the correction, correction
# configuration and superframe-merge configuration record kinds.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AbateCfgReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorrectionCfgReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorrectionReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorrectionReduceObjectFiles.cpp
)
