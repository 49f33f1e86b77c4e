# Packs the operator's zip from CPack's staged files (CPack External generator, staging on), so that
# one commit always gives the same bytes:
# - the DLL and the host are stripped here with SOURCE_DATE_EPOCH=0, since strip otherwise writes
#   the time of stripping into the PE header (the link already wrote 0 there and in the exports);
# - the guide gets the SHA-256 of the stripped DLL, known only now;
# - every entry has the commit's time (SOURCE_DATE_EPOCH when set, else the commit date of the
#   source's HEAD), fixed permissions (0755 programs, 0644 the rest) and no extra fields (zip -X),
#   and the entries come in byte order of their names, without directory entries (zip -D); zip
#   writes local time, so it runs in UTC.
# Beside the zip goes its SHA-256 in the form `sha256sum -c` reads.
cmake_minimum_required(VERSION 3.25)

if(NOT CPACK_STRELLIX_ZIP)
  message(FATAL_ERROR "zip was not found when the build was configured (Debian package zip)")
endif()

set(archive ${CPACK_PACKAGE_FILE_NAME})
set(work ${CPACK_TOPLEVEL_DIRECTORY}/strellix-zip)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/${archive})

# The staged files, whatever component folder CPack put them in.
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
  ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(file IN LISTS staged)
  get_filename_component(name ${file} NAME)
  if(EXISTS ${work}/${archive}/${name})
    message(FATAL_ERROR "two staged files named ${name}")
  endif()
  file(COPY_FILE ${CPACK_TEMPORARY_DIRECTORY}/${file} ${work}/${archive}/${name})
endforeach()

set(dll ${work}/${archive}/strellix.dll)
if(NOT EXISTS ${dll} OR NOT EXISTS ${work}/${archive}/README.txt)
  message(FATAL_ERROR "strellix.dll or README.txt was not staged")
endif()
file(GLOB programs ${work}/${archive}/*.dll ${work}/${archive}/*.exe)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
      ${CPACK_STRELLIX_STRIP} ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(SHA256 ${dll} dll_sha256)
file(READ ${work}/${archive}/README.txt guide)
string(REPLACE "@STRELLIX_DLL_SHA256@" "${dll_sha256}" guide "${guide}")
file(WRITE ${work}/${archive}/README.txt "${guide}")

# The entries' time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(CPACK_STRELLIX_GIT)
  execute_process(COMMAND ${CPACK_STRELLIX_GIT} -C ${CPACK_STRELLIX_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(epoch "")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
  message(FATAL_ERROR "No time for the zip's entries: ${CPACK_STRELLIX_SOURCE_DIR} is not a git "
    "checkout with a commit; set SOURCE_DATE_EPOCH (seconds since 1970, from 1980 on)")
endif()

file(GLOB names RELATIVE ${work}/${archive} ${work}/${archive}/*)
list(SORT names COMPARE STRING)
set(entries "")
foreach(name IN LISTS names)
  if(name MATCHES "[.](dll|exe)$")
    set(mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  file(CHMOD ${work}/${archive}/${name} PERMISSIONS ${mode})
  execute_process(COMMAND touch -d @${epoch} ${work}/${archive}/${name} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND entries ${archive}/${name})
endforeach()

set(zip ${work}/${archive}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
    ${CPACK_STRELLIX_ZIP} -X -D -q ${zip} ${entries}
  WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${zip} zip_sha256)
file(WRITE ${zip}.sha256 "${zip_sha256}  ${archive}.zip\n")

set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip} ${zip}.sha256)
