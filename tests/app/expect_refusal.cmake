# Runs revline with ARGS and checks that it refuses: a non-zero exit and EXPECT in its errors.
#   cmake -DREVLINE=... -DDATA_DIR=... -DARGS=a|b|c -DEXPECT=text -P expect_refusal.cmake
# ARGS is split at '|': a ';' list does not survive ctest's quoting of -D values.
file(REMOVE_RECURSE "${DATA_DIR}")
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(
    COMMAND "${REVLINE}" --data-dir "${DATA_DIR}" ${ARGS}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE code)
if(code EQUAL 0)
    message(FATAL_ERROR "revline exited with 0, expected a refusal\n--- stderr\n${err}\n--- stdout\n${out}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no \"${EXPECT}\" in the errors\n--- stderr\n${err}")
endif()
