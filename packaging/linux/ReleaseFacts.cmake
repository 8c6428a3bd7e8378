# The newest entry of the Debian changelog names the version being released
# and its date; the manual page and the AppStream entry show both. The entry
# must describe this very version, so a new version without one stops here.
# Sets resultVar to the entry's date as YYYY-MM-DD.
function(seitenlotse_release_date changelogFile resultVar)
    file(READ ${changelogFile} changelog)
    if(NOT changelog MATCHES "^seitenlotse \\(([^)]+)\\)")
        message(FATAL_ERROR "packaging/linux/changelog does not begin with an entry")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "packaging/linux/changelog: the newest entry is ${CMAKE_MATCH_1}, "
                            "the program is ${PROJECT_VERSION}; describe the new version there")
    endif()
    if(NOT changelog MATCHES "\n -- [^\n]+  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "packaging/linux/changelog: no date in the newest entry's trailer line")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(monthName ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${monthName} month)
    if(month LESS 0)
        message(FATAL_ERROR "packaging/linux/changelog: unknown month ${monthName}")
    endif()
    math(EXPR month "${month} + 1")
    string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
    string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
    set(${resultVar} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
