# Runs revline headless on a console script and compares what it prints with the expected lines.
#   cmake -DREVLINE=... -DSCRIPT=... -DEXPECTED=... -DDATA_DIR=... [-DSCENE=...] [-DEXIT_CODE=0]
#         [-DFRESH=ON] -P run_script.cmake
# FRESH=ON empties DATA_DIR first; leave it off for a second run that must see the first run's progress.
if(NOT DEFINED EXIT_CODE)
    set(EXIT_CODE 0)
endif()
if(FRESH)
    file(REMOVE_RECURSE "${DATA_DIR}")
endif()
set(scene_args "")
if(DEFINED SCENE)
    set(scene_args --scene "${SCENE}")
endif()
execute_process(
    COMMAND "${REVLINE}" --headless --seed 1 --data-dir "${DATA_DIR}" ${scene_args} --script "${SCRIPT}"
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE code)
file(READ "${EXPECTED}" expected)
if(NOT code EQUAL EXIT_CODE)
    message(FATAL_ERROR "revline exited with ${code}, expected ${EXIT_CODE}\n--- stderr\n${err}\n--- stdout\n${out}")
endif()
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output differs\n--- expected\n${expected}\n--- got\n${out}\n--- stderr\n${err}")
endif()
