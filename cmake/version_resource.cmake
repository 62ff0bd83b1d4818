# The version in the four numbers Windows wants (FILEVERSION, a manifest's
# assembly version); the parts project(VERSION) leaves out are empty (and vanish
# from the list here), and count as 0.
set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
list(LENGTH numbers count)
while(count LESS 4)
  list(APPEND numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
string(REPLACE ";" "," TC_VERSION_FOUR_COMMAS "${numbers}")  # 0,1,0,0
string(REPLACE ";" "." TC_VERSION_FOUR_NUMBERS "${numbers}")  # 0.1.0.0
unset(numbers)
unset(count)

# tc_add_version_resource(TARGET DESCRIPTION): gives a Windows program the version
# resource of cmake/version.rc.in, with product name 时间计算器, the version of
# project(VERSION) and the description given (UTF-8). Does nothing elsewhere.
function(tc_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(TC_RC_VERSION_COMMAS "${TC_VERSION_FOUR_COMMAS}")
  set(TC_RC_DESCRIPTION "${description}")
  set(TC_RC_NAME "${target}")
  set(TC_RC_FILE_NAME "${target}${CMAKE_EXECUTABLE_SUFFIX}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
