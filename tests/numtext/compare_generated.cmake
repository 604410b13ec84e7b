# Runs the power table generator for one table and compares its output with the stored file.
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${TABLE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} ${TABLE} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${STORED} ${OUTPUT} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${STORED} is not what ${GENERATOR} ${TABLE} writes (see ${OUTPUT})")
endif()
