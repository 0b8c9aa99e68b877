# The browser edition, built by emscripten in a build tree of its own inside
# this one, and laid out in <build>/web: so that building this tree builds
# the page the browser tests open.
include(${PROJECT_SOURCE_DIR}/cmake/emscripten_tree.cmake)
keldora_emscripten_tree(page
    WHAT "the page"
    BINARY_DIR ${CMAKE_BINARY_DIR}/web-cmake
    OPTIONS -DCMAKE_BUILD_TYPE=MinSizeRel -DKELDORA_TESTS=OFF -DKELDORA_WEB_OUT=${CMAKE_BINARY_DIR}/web)
