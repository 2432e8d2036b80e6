# Runs revline in a real window (under xvfb-run) on a console script that ends with a screenshot,
# and checks the screenshot is a PNG of the window's size.
#   cmake -DXVFB_RUN=... -DREVLINE=... -DDATA_DIR=... -DSCRIPT=... -DSHOT=... -P window_screenshot.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
file(REMOVE "${SHOT}")
execute_process(
    COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x720x24 -noreset" "${REVLINE}" --seed 1 --data-dir "${DATA_DIR}"
            --script "${SCRIPT}"
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "revline exited with ${code}\n--- stderr\n${err}\n--- stdout\n${out}")
endif()
if(NOT EXISTS "${SHOT}")
    message(FATAL_ERROR "no screenshot written\n--- stderr\n${err}")
endif()
file(READ "${SHOT}" header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk: width 1280 (0x500) and height 720 (0x2d0).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d4948445200000500000002d0")
    message(FATAL_ERROR "screenshot is not a 1280x720 PNG: ${header}")
endif()
