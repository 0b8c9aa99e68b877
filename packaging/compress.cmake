# gzip -n -9, as Debian ships documentation: -n leaves out the name and the
# time, so the same text gives the same bytes.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.gz> -DGZIP=<gzip> -P compress.cmake
foreach(variable INPUT OUTPUT GZIP)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "compress.cmake: -D${variable}=... is missing")
    endif()
endforeach()
execute_process(COMMAND "${GZIP}" -n -9 -c
                INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "gzip failed on ${INPUT}: ${status}")
endif()
