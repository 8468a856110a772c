# cmake -DTOOL=PROGRAM -DARGUMENT=ARG -DOUTPUT=FILE -P WriteToolOutput.cmake:
# FILE becomes what PROGRAM ARG prints (the build's generated pages).
execute_process(COMMAND ${TOOL} ${ARGUMENT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${TOOL} ${ARGUMENT} failed: ${_status}")
endif()
