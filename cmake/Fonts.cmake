# The embedded typefaces come from pinned npm packages (installed by scripts/setup.sh into
# deps/node_modules). Each file is checked by SHA-256 and copied under the resource name the
# font code expects, so a changed or missing download stops the configure step with a clear message.

set(TAMBRIX_FONT_PACKAGES "${CMAKE_SOURCE_DIR}/deps/node_modules/@expo-google-fonts")
set(TAMBRIX_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")

# resource file name | package file | sha256
set(TAMBRIX_FONTS
    "MontserratMedium.ttf|montserrat/500Medium/Montserrat_500Medium.ttf|cd161cba3a3cdcf68ad721920fcd164c87e7b7cc9e6bad510278c3fa378d91d2"
    "MontserratLight.ttf|montserrat/300Light/Montserrat_300Light.ttf|963d772c9c44b3c401b257d693ad26006fc7bd54215957d51356b40e36353f84"
    "MontserratBold.ttf|montserrat/700Bold/Montserrat_700Bold.ttf|7fa93d7daa5c2f881a6727229c211782de6b76008fbd6346b3d7664e8fc83f43"
    "JostBlack.ttf|jost/900Black/Jost_900Black.ttf|c5af309532d111a8107b68379034994af6f12ae148fee6bdb5bbc379f9e9fbd0")

set(TAMBRIX_FONT_FILES)

foreach(entry IN LISTS TAMBRIX_FONTS)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 resource_name)
    list(GET fields 1 package_file)
    list(GET fields 2 expected_hash)
    set(source_file "${TAMBRIX_FONT_PACKAGES}/${package_file}")

    if(NOT EXISTS "${source_file}")
        message(FATAL_ERROR "Font ${resource_name} is missing (${source_file}). "
                            "Run scripts/setup.sh, which installs the pinned font packages from npm.")
    endif()

    file(SHA256 "${source_file}" actual_hash)

    if(NOT actual_hash STREQUAL expected_hash)
        message(FATAL_ERROR "Font ${resource_name} does not match its pinned SHA-256 "
                            "(expected ${expected_hash}, got ${actual_hash}). Remove deps/node_modules and run scripts/setup.sh.")
    endif()

    configure_file("${source_file}" "${TAMBRIX_FONT_DIR}/${resource_name}" COPYONLY)
    list(APPEND TAMBRIX_FONT_FILES "${TAMBRIX_FONT_DIR}/${resource_name}")
endforeach()
