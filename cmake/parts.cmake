# The parts of the build that need more than the desktop program does, and
# the Debian packages each needs.
#
# A part's setting is AUTO, ON or OFF. AUTO builds the part where all it
# needs is here, and otherwise leaves it out and says so at the end of the
# configure, one line a part, with the packages that would bring it back. ON
# stops the configure, in one line, where something is missing: a build
# that asked for a part never fails later for a tool configure could have
# looked for. OFF leaves the part out.

# keldora_setting(NAME "what it builds")
function(keldora_setting name doc)
    set(${name} AUTO CACHE STRING "${doc}: AUTO, ON or OFF")
    set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# keldora_missing(OUT [PROGRAMS name=package...] [FILES path=package...]
#                     [PYTHON module=package...])
# Adds to OUT the packages that would bring what is not here.
function(keldora_missing out)
    cmake_parse_arguments(PARSE_ARGV 1 need "" "" "PROGRAMS;FILES;PYTHON")
    set(missing ${${out}})
    foreach(kind PROGRAMS FILES PYTHON)
        foreach(pair IN LISTS need_${kind})
            string(REPLACE "=" ";" pair "${pair}")
            list(GET pair 0 wanted)
            list(GET pair 1 package)
            if(kind STREQUAL "PROGRAMS")
                string(MAKE_C_IDENTIFIER "KELDORA_PROGRAM_${wanted}" found)
                # A cached miss is looked for again at every configure.
                find_program(${found} ${wanted} NO_CMAKE_FIND_ROOT_PATH)
                set(here ${${found}})
            elseif(kind STREQUAL "FILES")
                set(here OFF)
                if(EXISTS "${wanted}")
                    set(here ON)
                endif()
            else()
                # Debian's own python3, which Debian's modules are for.
                set(failed 1)
                if(EXISTS /usr/bin/python3)
                    execute_process(COMMAND /usr/bin/python3 -c "import ${wanted}"
                                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
                endif()
                set(here ON)
                if(failed)
                    set(here OFF)
                endif()
            endif()
            if(NOT here)
                list(APPEND missing ${package})
            endif()
        endforeach()
    endforeach()
    if(missing)
        list(REMOVE_DUPLICATES missing)
    endif()
    set(${out} ${missing} PARENT_SCOPE)
endfunction()

# keldora_part(RESULT SETTING "what" [PACKAGES...] [THEN "a further step"])
# Sets RESULT to ON where SETTING (AUTO, ON or OFF) asks for the part and
# nothing is missing, and to OFF otherwise; where SETTING is ON, anything
# missing stops the configure. THEN is a step beyond installing packages,
# still to be taken.
function(keldora_part result setting what)
    cmake_parse_arguments(PARSE_ARGV 3 part "" "THEN" "")
    set(missing ${part_UNPARSED_ARGUMENTS})
    string(TOUPPER "${setting}" mode)
    if(NOT mode STREQUAL "AUTO" AND NOT setting)
        set(${result} OFF PARENT_SCOPE)
        return()
    endif()
    if(NOT missing AND NOT part_THEN)
        set(${result} ON PARENT_SCOPE)
        return()
    endif()
    list(JOIN missing " " packages)
    if(missing AND part_THEN)
        set(how "install ${packages}, then ${part_THEN}")
    elseif(missing)
        set(how "install ${packages}")
    else()
        set(how "${part_THEN}")
    endif()
    if(NOT mode STREQUAL "AUTO")
        message(FATAL_ERROR "Cannot build ${what}: ${how}")
    endif()
    set_property(GLOBAL APPEND PROPERTY KELDORA_LEFT_OUT "${what}: ${how}")
    set(${result} OFF PARENT_SCOPE)
endfunction()

# Says, once the configure is done, what it left out and what would bring
# each back.
function(keldora_say_what_is_left_out)
    get_property(left_out GLOBAL PROPERTY KELDORA_LEFT_OUT)
    foreach(line IN LISTS left_out)
        message(STATUS "Left out ${line}")
    endforeach()
endfunction()
