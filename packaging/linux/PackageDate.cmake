# Read by cpack before each package. Every time in the .deb (its archive
# members, the files in them, gzip's header) is the date of the changelog's
# newest entry, so that two builds of the same sources give the same bytes:
# CPack sets them all to SOURCE_DATE_EPOCH, which dpkg-buildpackage takes from
# the changelog in the same way. A builder's own SOURCE_DATE_EPOCH wins.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND dpkg-parsechangelog -l "${CPACK_SEITENLOTSE_CHANGELOG}" -STimestamp
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
