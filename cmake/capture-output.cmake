# cmake -DPROGRAM=EXE -DARGUMENT=ARG -DOUTPUT=FILE -P capture-output.cmake: runs EXE ARG and keeps what it prints in
# FILE, failing the build when it fails. A custom command cannot redirect output portably by itself.
execute_process(COMMAND ${PROGRAM} ${ARGUMENT} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "${PROGRAM} ${ARGUMENT} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
