# Sources of this folder, added to the reduce library: the record contract and array and
# the record registry.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectArrayKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectsC.cpp
)
