# Sources of this folder, added to the imaging library: the frame buffers every stage of a
# pipeline reads and writes, below the stages that share them.
target_sources(zvk_imaging PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImageData.cpp
)
