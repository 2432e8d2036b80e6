# Plays the garage headless once or twice on one data directory: a new player's visit, then a return.
#   cmake -DREVLINE=... -DDATA_DIR=... -DFIRST=script -DFIRST_EXPECTED=... [-DSECOND=... -DSECOND_EXPECTED=...]
#         -P play_garage.cmake
# The data directory is emptied first, so the first run always meets a fresh store.
file(REMOVE_RECURSE "${DATA_DIR}")

function(play script expected)
    execute_process(
        COMMAND "${REVLINE}" --headless --seed 1 --data-dir "${DATA_DIR}" --scene TuningScene --script "${script}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE code)
    file(READ "${expected}" wanted)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${script}: revline exited with ${code}\n--- stderr\n${err}\n--- stdout\n${out}")
    endif()
    if(NOT out STREQUAL wanted)
        message(FATAL_ERROR "${script}: output differs\n--- expected\n${wanted}\n--- got\n${out}\n--- stderr\n${err}")
    endif()
endfunction()

play("${FIRST}" "${FIRST_EXPECTED}")
if(DEFINED SECOND)
    play("${SECOND}" "${SECOND_EXPECTED}")
endif()
