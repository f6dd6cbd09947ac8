# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuickCollectionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickCollectionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Workspace.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFileReader.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceHost.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspacePaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspacePaths.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceProgressModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceProgressModel.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceWriter.cpp
)
