# Sources of the formula engine, added to the application library; nothing here includes
# the document, so the document's worker can call it.
target_sources(velmora_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExpressionParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpressionParser.h
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoInteger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameInfoInteger.h
  ${CMAKE_CURRENT_LIST_DIR}/IMeasFuncContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IMeasFuncContext.h
  ${CMAKE_CURRENT_LIST_DIR}/IMeasSymbolResolver.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncCompiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncCompiler.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncDocumentContextInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncEvaluator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncEvaluator.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncRecords.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasFuncWorkerData.h
  ${CMAKE_CURRENT_LIST_DIR}/MeasOp.h
  ${CMAKE_CURRENT_LIST_DIR}/ParseNode.h
  ${CMAKE_CURRENT_LIST_DIR}/StandardUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardUnit.h
  ${CMAKE_CURRENT_LIST_DIR}/SymbolText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolText.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkerMeasFuncContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkerMeasFuncContext.h
)
