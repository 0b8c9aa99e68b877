# The browser edition, built by emscripten in a build tree of its own inside
# this one, and laid out in <build>/web: so that building this tree builds
# the page the browser tests open.
include(${PROJECT_SOURCE_DIR}/cmake/emscripten_tree.cmake)
keldora_emscripten_tree(page
    BINARY_DIR ${CMAKE_BINARY_DIR}/web-cmake
    # Small, as it travels on every first visit: optimised for size across
    # the whole program at link time. Neither changes a result: wasm has no
    # fused multiply-add, and nothing here is fast-math.
    OPTIONS -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -flto -DNDEBUG"
            -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-flto -DKELDORA_TESTS=OFF -DKELDORA_WEB_OUT=${CMAKE_BINARY_DIR}/web)
