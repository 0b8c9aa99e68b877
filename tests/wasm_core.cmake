# The core built again by emscripten, to wasm, in its own build tree (no
# windows there), and checked under node against this build: its test tables
# must pass, and its corpus must come out byte for byte as this build's.

include(${PROJECT_SOURCE_DIR}/cmake/emscripten_tree.cmake)
set(wasm_dir ${CMAKE_BINARY_DIR}/wasm)
# emscripten 3.1.6's glue would fetch its wasm by URL where node has fetch.
set(wasm_runner ${KELDORA_NODE} --no-experimental-fetch)
string(REPLACE ";" "|" wasm_runner_list "${wasm_runner}")
keldora_emscripten_tree(wasm_core
    BINARY_DIR ${wasm_dir}
    TARGETS core_test core_corpus
    OPTIONS -DCMAKE_BUILD_TYPE=Release -DKELDORA_WASM_CORE=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=${wasm_runner_list}
    BYPRODUCTS ${wasm_dir}/tests/core_test.js ${wasm_dir}/tests/core_corpus.js)

# The whole table in one run; its output shows no times.
add_test(NAME wasm_core_test COMMAND ${wasm_runner} ${wasm_dir}/tests/core_test.js --gtest_print_time=0)
add_test(NAME wasm_core_corpus
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/core_corpus_compare.sh
        $<TARGET_FILE:core_corpus> ${wasm_runner} ${wasm_dir}/tests/core_corpus.js)
set_tests_properties(wasm_core_test wasm_core_corpus PROPERTIES TIMEOUT 300)
