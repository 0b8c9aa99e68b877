# The browser edition, built by emscripten in a build tree of its own inside
# this one (no windows there), and laid out in <build>/web: so that building
# this tree builds the page the browser tests open.

find_program(KELDORA_EMCMAKE emcmake DOC "emscripten's emcmake (Debian: emscripten)")
find_program(KELDORA_NODE NAMES node nodejs DOC "node, to run the wasm build (Debian: nodejs)")
set(KELDORA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emscripten's tools find their node modules (Debian's place)")

if(NOT KELDORA_EMCMAKE OR NOT KELDORA_NODE)
    message(WARNING "emscripten or node is missing: the page is not built. "
                    "make deps installs them; or configure with -DKELDORA_WEB=OFF.")
    return()
endif()

include(ExternalProject)
# Under make, the inner build shares the outer one's job slots.
if(CMAKE_GENERATOR MATCHES "Make")
    set(page_build $(MAKE) -C <BINARY_DIR>)
else()
    set(page_build ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
# The inner build decides what is out of date, down to a script of the page.
ExternalProject_Add(page
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/web-cmake
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${KELDORA_NODE_PATH}
        ${KELDORA_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
        -DCMAKE_BUILD_TYPE=MinSizeRel -DKELDORA_GUI=OFF -DKELDORA_TESTS=OFF
        -DKELDORA_WERROR=${KELDORA_WERROR}
        -DKELDORA_NODE_PATH=${KELDORA_NODE_PATH}
        -DKELDORA_FAST_FLOAT_INCLUDE_DIR=${KELDORA_FAST_FLOAT_INCLUDE_DIR}
        -DKELDORA_WEB_OUT=${CMAKE_BINARY_DIR}/web
    BUILD_COMMAND ${page_build}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
)
