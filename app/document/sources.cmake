# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentHost.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModel.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModelSlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModelWiring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModelWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentModelWorker.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerImages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerLineProfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerPlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerRois.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWorkerUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePlayerModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePlayerModel.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageQueue.h
  ${CMAKE_CURRENT_LIST_DIR}/PlotData.h
)
