# Sources of this folder, added to the application library: the
# wizard's model with its parallax proposal and its preview on the worker, its image view,
# the spatial calibration model, the time alignment model.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFusion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentFusion.h
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentGeometry.h
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentImageView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentImageView.h
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentModel.h
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentParallax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AlignmentPreview.h
  ${CMAKE_CURRENT_LIST_DIR}/SpatialCalibrationModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpatialCalibrationModel.h
  ${CMAKE_CURRENT_LIST_DIR}/TimeAlignmentModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeAlignmentModel.h
)
