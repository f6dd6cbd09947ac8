# Sources of this folder, added to the application library.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatchExtractModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchExtractModel.h
  ${CMAKE_CURRENT_LIST_DIR}/CameraLayerQml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraLayerQml.h
  ${CMAKE_CURRENT_LIST_DIR}/CameraRealtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraRealtime.h
  ${CMAKE_CURRENT_LIST_DIR}/CameraRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraRecord.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveActions.h
  ${CMAKE_CURRENT_LIST_DIR}/RemoteStartModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteStartModel.h
  ${CMAKE_CURRENT_LIST_DIR}/UserCorrectionModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCorrectionModel.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowEditor.h
)
# Kept out of the batches so that adding it moves no other unit into a new one.
zvk_unity_alone(${CMAKE_CURRENT_LIST_DIR}/CameraRecord.cpp)
