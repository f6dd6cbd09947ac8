# Sources of this folder, added to the imaging library.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaheScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LdxScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinearScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaleMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScalerXml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SubScalerTables.cpp
)
