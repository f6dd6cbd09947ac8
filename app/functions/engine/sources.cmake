# Sources of the formula engine, added to the application library; nothing here includes
# the document, so the document's worker can call it.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StandardUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardUnit.h
)
