# Runs the artwork generator into a fresh folder and checks that every image it is meant to
# make exists, has the expected pixel size and is byte for byte the committed file.
# Usage: cmake -D GENERATOR=... -D OUTPUT_DIR=... -D COMMITTED_DIR=... -P CheckArtwork.cmake

foreach(var GENERATOR OUTPUT_DIR COMMITTED_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# file name | width | height
set(expected_images
    "PEDALS_BG.png|1024|1056"
    "PEDALS Grid.png|1024|1056"
    "ELE_PEDALS_OD_LED.png|128|128"
    "DAZ_PEDALS_CMP_TOGGLE.png|96|96"
    "DAZ_PEDALS_OD_KNOB.png|160|160"
    "PEDALS_WHITE_KNOB.png|128|128")

file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

execute_process(COMMAND "${GENERATOR}" "${OUTPUT_DIR}" RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "The artwork generator failed (${result})")
endif()

set(failures 0)
set(passes 0)

foreach(entry IN LISTS expected_images)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 expected_width)
    list(GET fields 2 expected_height)

    set(generated "${OUTPUT_DIR}/${name}")
    set(committed "${COMMITTED_DIR}/${name}")

    if(NOT EXISTS "${generated}")
        message(SEND_ERROR "${name}: not generated")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()

    # A PNG starts with its 8-byte signature and the IHDR chunk: width and height are the
    # big-endian 32-bit words at offsets 16 and 20.
    file(READ "${generated}" signature OFFSET 0 LIMIT 8 HEX)
    file(READ "${generated}" width_hex OFFSET 16 LIMIT 4 HEX)
    file(READ "${generated}" height_hex OFFSET 20 LIMIT 4 HEX)

    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(SEND_ERROR "${name}: not a PNG file")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()

    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")

    if(NOT width EQUAL expected_width OR NOT height EQUAL expected_height)
        message(SEND_ERROR "${name}: ${width} x ${height} pixels, expected ${expected_width} x ${expected_height}")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()

    if(NOT EXISTS "${committed}")
        message(SEND_ERROR "${name}: missing from ${COMMITTED_DIR}")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()

    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${generated}" "${committed}"
                    RESULT_VARIABLE differs)

    if(NOT differs EQUAL 0)
        message(SEND_ERROR "${name}: differs from the committed file; run tambrix-artwork resources/images and commit the result")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()

    math(EXPR passes "${passes} + 1")
endforeach()

# Every committed PNG must come from the generator, so nothing hand-made slips in beside it.
file(GLOB committed_files RELATIVE "${COMMITTED_DIR}" "${COMMITTED_DIR}/*.png")
foreach(name IN LISTS committed_files)
    if(NOT EXISTS "${OUTPUT_DIR}/${name}")
        message(SEND_ERROR "${name}: committed but not made by the generator")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} artwork check(s) failed, ${passes} image(s) matched")
endif()

message(STATUS "${passes} images match the committed artwork")
