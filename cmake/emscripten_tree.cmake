# This project built again by emscripten, in a build tree of its own inside
# this one, with no windows there: the wasm core that the tests check under
# node, and the page. The tools are looked for once, here.

find_program(KELDORA_EMCMAKE emcmake DOC "emscripten's emcmake (Debian: emscripten)")
find_program(KELDORA_NODE NAMES node nodejs DOC "node, to run the wasm build (Debian: nodejs)")
set(KELDORA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emscripten's tools find their node modules (Debian's place)")
include(ExternalProject)

# keldora_emscripten_tree(NAME BINARY_DIR dir [TARGETS target...] [OPTIONS -D...] [BYPRODUCTS file...])
# The caller has made sure that emscripten and node are here (parts.cmake).
function(keldora_emscripten_tree name)
    cmake_parse_arguments(tree "" "BINARY_DIR" "TARGETS;OPTIONS;BYPRODUCTS" ${ARGN})
    # Under make, the inner build shares the outer one's job slots.
    if(CMAKE_GENERATOR MATCHES "Make")
        set(build $(MAKE) -C <BINARY_DIR> ${tree_TARGETS})
    elseif(tree_TARGETS)
        set(build ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${tree_TARGETS})
    else()
        set(build ${CMAKE_COMMAND} --build <BINARY_DIR>)
    endif()
    # The inner build decides what is out of date.
    ExternalProject_Add(${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${tree_BINARY_DIR}
        LIST_SEPARATOR |
        CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${KELDORA_NODE_PATH}
            ${KELDORA_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
            -DKELDORA_GUI=OFF
            -DKELDORA_WERROR=${KELDORA_WERROR}
            -DKELDORA_NODE_PATH=${KELDORA_NODE_PATH}
            -DKELDORA_FAST_FLOAT_INCLUDE_DIR=${KELDORA_FAST_FLOAT_INCLUDE_DIR}
            ${tree_OPTIONS}
        BUILD_COMMAND ${build}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${tree_BYPRODUCTS}
    )
endfunction()
