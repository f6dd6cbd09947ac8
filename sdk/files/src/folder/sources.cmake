# Sources of this folder, added to the files library: folders of images as recordings.
# ICU is opened at run time (dlopen), never linked.
target_sources(zvk_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FolderImagerFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NaturalOrder.cpp
)
target_link_libraries(zvk_files PRIVATE ${CMAKE_DL_LIBS})
