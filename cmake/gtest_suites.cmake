# quorvel_gtest_suites(<target> LABEL <label> TIMEOUT <seconds> [SUFFIX .s] [FILTER f] [GROUP n]
#                      [ENVIRONMENT v...])
# One CTest test per GoogleTest suite of <target>, small suites joined up to GROUP tests a process
# (8 unless told; 1 keeps every suite apart). The suites are listed when CTest starts, and again only
# after the program has changed.
function(quorvel_gtest_suites target)
  cmake_parse_arguments(S "" "LABEL;TIMEOUT;SUFFIX;FILTER;GROUP" "ENVIRONMENT" ${ARGN})
  if(NOT S_GROUP)
    set(S_GROUP 8)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}${S_SUFFIX}")
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(suffix [==[${S_SUFFIX}]==])
set(filter [==[${S_FILTER}]==])
set(label [==[${S_LABEL}]==])
set(timeout [==[${S_TIMEOUT}]==])
set(environment [==[${S_ENVIRONMENT}]==])
set(group [==[${S_GROUP}]==])
set(list_file [==[${base}_suites.cmake]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/gtest_suites_add.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
endfunction()
