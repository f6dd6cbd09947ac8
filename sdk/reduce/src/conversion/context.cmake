# Sources of the conversion context, added to the reduce library: the context itself and its
# one-pass correct-and-convert, the superframe merge kernels and the typed sub-array and
# pixel-index helpers.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Abate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CorrectAndConvert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubArray.cpp
)
