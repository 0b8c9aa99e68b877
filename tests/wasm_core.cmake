# The core built again by emscripten, to wasm, in its own build tree (no
# windows there), and checked under node against this build: its test tables
# must pass, and its corpus must come out byte for byte as this build's.

find_program(KELDORA_EMCMAKE emcmake DOC "emscripten's emcmake (Debian: emscripten)")
find_program(KELDORA_NODE NAMES node nodejs DOC "node, to run the wasm build (Debian: nodejs)")
set(KELDORA_NODE_PATH /usr/share/nodejs CACHE PATH "Where emscripten's tools find their node modules (Debian's place)")

if(NOT KELDORA_EMCMAKE OR NOT KELDORA_NODE)
    message(WARNING "emscripten or node is missing: the wasm core is neither built nor checked. "
                    "make deps installs them; or configure with -DKELDORA_WASM_CORE=OFF.")
    return()
endif()

include(ExternalProject)
# Under make, the inner build shares the outer one's job slots.
if(CMAKE_GENERATOR MATCHES "Make")
    set(wasm_build $(MAKE) -C <BINARY_DIR> core_test core_corpus)
else()
    set(wasm_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target core_test core_corpus)
endif()
set(wasm_dir ${CMAKE_BINARY_DIR}/wasm)
# emscripten 3.1.6's glue would fetch its wasm by URL where node has fetch.
set(wasm_runner ${KELDORA_NODE} --no-experimental-fetch)
string(REPLACE ";" "|" wasm_runner_list "${wasm_runner}")
ExternalProject_Add(wasm_core
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${wasm_dir}
    LIST_SEPARATOR |
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${KELDORA_NODE_PATH}
        ${KELDORA_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
        -DCMAKE_BUILD_TYPE=Release -DKELDORA_GUI=OFF -DKELDORA_WASM_CORE=OFF
        -DKELDORA_WERROR=${KELDORA_WERROR}
        -DKELDORA_NODE_PATH=${KELDORA_NODE_PATH}
        -DKELDORA_FAST_FLOAT_INCLUDE_DIR=${KELDORA_FAST_FLOAT_INCLUDE_DIR}
        -DCMAKE_CROSSCOMPILING_EMULATOR=${wasm_runner_list}
    BUILD_COMMAND ${wasm_build}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${wasm_dir}/tests/core_test.js ${wasm_dir}/tests/core_corpus.js
)

# The whole table in one run; its output shows no times.
add_test(NAME wasm_core_test COMMAND ${wasm_runner} ${wasm_dir}/tests/core_test.js --gtest_print_time=0)
add_test(NAME wasm_core_corpus
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/core_corpus_compare.sh
        $<TARGET_FILE:core_corpus> ${wasm_runner} ${wasm_dir}/tests/core_corpus.js)
set_tests_properties(wasm_core_test wasm_core_corpus PROPERTIES TIMEOUT 300)
