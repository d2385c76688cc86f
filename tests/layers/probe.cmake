# Builds one layer probe and checks the outcome: EXPECT "builds", or "fails" because MISSING
# (HEADER itself, or a header it includes) cannot be found, not for any other reason.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" name "${MISSING}")
if(EXPECT STREQUAL "builds")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HEADER} should be reachable:\n${output}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled where its layer must not be seen")
elseif(NOT output MATCHES "${name}: No such file or directory")
    message(FATAL_ERROR "the probe failed for another reason than ${MISSING}:\n${output}")
endif()
