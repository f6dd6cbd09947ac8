# Sources of this folder, added to the reduce library.
target_sources(zvk_reduce PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CalPack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloBackgroundFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloFileBinary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloFileData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloFileForms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloFileXml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloLegacyTags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloMerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloPageFits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeloSpectral.cpp
)
