# Reads CHANGELOG.md, the one record of what each release brings, and writes
# it as the Debian package's changelog and as the metainfo's release notes,
# so that neither can drift from it.
#
# CHANGELOG.md, after any preamble:
#
#   ## 1.00 (2026-12-18)
#
#   A paragraph, over one or more lines.
#
#   - An item, over one or more lines,
#     the further ones indented.
#
# Included, it defines keldora_read_changelog().  Run as a script, it writes
# the Debian changelog:
#
#   cmake -DCHANGELOG=<CHANGELOG.md> -DOUTPUT=<changelog> -DPACKAGE=<name>
#         -DMAINTAINER=<name <address>> -P changelog.cmake

# Debian wants lines of at most 80 characters: two or four of indent, then this.
set(_keldora_changelog_width 76)

# "Fri, 18 Dec 2026 12:00:00 +0000" for "2026-12-18", as Debian's changelog
# dates it.  Noon, so that the day is the same in every time zone.
function(_keldora_rfc2822_date iso out)
    if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "CHANGELOG.md: ${iso} is not a date as 2026-12-18")
    endif()
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
        message(FATAL_ERROR "CHANGELOG.md: ${iso} is not a date")
    endif()
    # Days since 1970-01-01, counting from March so that leap days come last.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR shifted "${month} + 9")
    else()
        math(EXPR shifted "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${day} - 1")
    math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year} - 719468")
    # 1970-01-01 was a Thursday.
    math(EXPR weekday "(${days} + 4) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${CMAKE_MATCH_2} - 1")
    list(GET months ${month_index} month_name)
    set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# Breaks text into lines of at most the width, the first after `first`, the
# others after `further`.  Plain string work, no CMake lists: a change note
# may hold ';' or brackets.
function(_keldora_wrap text first further out)
    string(REGEX REPLACE "[ \t]+" " " text "${text}")
    string(STRIP "${text}" text)
    set(result "")
    set(indent "${first}")
    string(LENGTH "${text}" length)
    while(length GREATER _keldora_changelog_width)
        math(EXPR probe "${_keldora_changelog_width} + 1")
        string(SUBSTRING "${text}" 0 ${probe} head)
        string(FIND "${head}" " " cut REVERSE)
        if(cut LESS 1)
            string(FIND "${text}" " " cut)  # one word longer than a line
            if(cut LESS 1)
                break()
            endif()
        endif()
        string(SUBSTRING "${text}" 0 ${cut} line)
        math(EXPR rest "${cut} + 1")
        string(SUBSTRING "${text}" ${rest} -1 text)
        string(APPEND result "${indent}${line}\n")
        set(indent "${further}")
        string(LENGTH "${text}" length)
    endwhile()
    string(APPEND result "${indent}${text}\n")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_keldora_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REGEX REPLACE "[ \t]+" " " text "${text}")
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# keldora_read_changelog(<CHANGELOG.md>
#     [PACKAGE <name> MAINTAINER <name <address>> DEBIAN <var>]
#     [METAINFO <var>] [VERSION <var>] [DATE <var>])
# DEBIAN: the Debian changelog's text; METAINFO: the <release> elements, newest
# first; VERSION and DATE: those of the newest release.
function(keldora_read_changelog source)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PACKAGE;MAINTAINER;DEBIAN;METAINFO;VERSION;DATE" "")
    file(READ "${source}" content)
    string(REPLACE "\r" "" content "${content}")
    string(APPEND content "\n")

    set(debian "")
    set(metainfo "")
    set(newest_version "")
    set(newest_date "")
    set(release "")        # version of the release being read
    set(rfc_date "")
    set(block "")          # paragraph or item being gathered
    set(block_kind "")     # "p" or "li"
    set(in_list FALSE)
    set(line_number 0)

    # One pass, line by line; a blank line, a new item, a new heading or the
    # end closes the block gathered so far.
    macro(_keldora_close_block)
        if(NOT block_kind STREQUAL "")
            if(block_kind STREQUAL "li")
                _keldora_wrap("${block}" "  * " "    " lines)
                if(NOT in_list)
                    string(APPEND metainfo "        <ul>\n")
                    set(in_list TRUE)
                endif()
                _keldora_xml_escape("${block}" xml)
                string(APPEND metainfo "          <li>${xml}</li>\n")
            else()
                _keldora_wrap("${block}" "  " "  " lines)
                string(APPEND lines "\n")
                if(in_list)
                    string(APPEND metainfo "        </ul>\n")
                    set(in_list FALSE)
                endif()
                _keldora_xml_escape("${block}" xml)
                string(APPEND metainfo "        <p>${xml}</p>\n")
            endif()
            string(APPEND debian "${lines}")
            set(block "")
            set(block_kind "")
        endif()
    endmacro()
    macro(_keldora_close_release)
        _keldora_close_block()
        if(NOT release STREQUAL "")
            if(in_list)
                string(APPEND metainfo "        </ul>\n")
                set(in_list FALSE)
            endif()
            string(APPEND metainfo "      </description>\n    </release>\n")
            string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
            string(APPEND debian "\n -- ${arg_MAINTAINER}  ${rfc_date}\n\n")
        endif()
    endmacro()

    while(NOT content STREQUAL "")
        string(FIND "${content}" "\n" end)
        string(SUBSTRING "${content}" 0 ${end} line)
        math(EXPR next "${end} + 1")
        string(SUBSTRING "${content}" ${next} -1 content)
        math(EXPR line_number "${line_number} + 1")

        if(line MATCHES "^## ")
            if(NOT line MATCHES "^## ([0-9][0-9.]*[0-9]) \\(([0-9-]+)\\)$")
                message(FATAL_ERROR "${source}:${line_number}: a release heading is "
                                    "\"## <version> (<year>-<month>-<day>)\", not \"${line}\"")
            endif()
            set(version "${CMAKE_MATCH_1}")
            set(date "${CMAKE_MATCH_2}")
            _keldora_close_release()
            set(release "${version}")
            _keldora_rfc2822_date("${date}" rfc_date)
            if(newest_version STREQUAL "")
                set(newest_version "${version}")
                set(newest_date "${date}")
            endif()
            string(APPEND debian "${arg_PACKAGE} (${version}) unstable; urgency=medium\n\n")
            string(APPEND metainfo "    <release version=\"${version}\" date=\"${date}\">\n"
                                   "      <description>\n")
        elseif(release STREQUAL "")
            # The preamble belongs to the file, not to a release.
        elseif(line MATCHES "^[ \t]*$")
            _keldora_close_block()
        elseif(line MATCHES "^- (.*)$")
            set(text "${CMAKE_MATCH_1}")
            _keldora_close_block()
            set(block "${text}")
            set(block_kind "li")
        elseif(line MATCHES "^#")
            message(FATAL_ERROR "${source}:${line_number}: only \"## <version> (<date>)\" "
                                "headings belong in a release, not \"${line}\"")
        elseif(block_kind STREQUAL "li" AND NOT line MATCHES "^  [^ ]")
            message(FATAL_ERROR "${source}:${line_number}: an item's further lines are "
                                "indented by two spaces")
        else()
            if(block_kind STREQUAL "")
                set(block_kind "p")
            endif()
            string(APPEND block " ${line}")
        endif()
    endwhile()
    _keldora_close_release()

    if(newest_version STREQUAL "")
        message(FATAL_ERROR "${source}: no release heading \"## <version> (<date>)\"")
    endif()
    string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
    foreach(pair "DEBIAN;debian" "METAINFO;metainfo" "VERSION;newest_version" "DATE;newest_date")
        list(GET pair 0 option)
        list(GET pair 1 value)
        if(arg_${option})
            set(${arg_${option}} "${${value}}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    foreach(variable CHANGELOG OUTPUT PACKAGE MAINTAINER)
        if(NOT DEFINED ${variable})
            message(FATAL_ERROR "changelog.cmake: -D${variable}=... is missing")
        endif()
    endforeach()
    keldora_read_changelog("${CHANGELOG}" PACKAGE "${PACKAGE}" MAINTAINER "${MAINTAINER}"
                           DEBIAN text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
