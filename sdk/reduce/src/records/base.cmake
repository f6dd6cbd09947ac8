# Sources of this folder, added to the reduce library: the record contract and array, the
# record registry and the type registration.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectArrayKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReduceObjectsC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypeRegistration.cpp
)
