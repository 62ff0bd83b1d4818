# Compiles each of SOURCES with gcc (GXX) to assembly twice, with the execution
# character set CP936 and with UTF-8, and fails unless the two are identical: then
# no narrow literal of those sources depends on the charset, and a clang build
# (UTF-8 only) holds the same bytes as the product's gcc build. A header's literal
# reaches the assembly only where a source uses it (an inline constant nobody in
# the library reads is not emitted), so HEADERS are read as text as well: outside
# "//" comments they must hold ASCII only.
#   cmake -DGXX=g++ -DINCLUDE=dir -DWORK=dir -DSOURCES="a.cpp;b.cpp" -DHEADERS="a.h;b.h" -P this-file
file(MAKE_DIRECTORY ${WORK})
set(differing "")
foreach(source IN LISTS SOURCES)
  get_filename_component(name ${source} NAME_WE)
  foreach(charset CP936 UTF-8)
    execute_process(COMMAND ${GXX} -std=c++20 -S -O0 -finput-charset=UTF-8 -fexec-charset=${charset}
                            -I${INCLUDE} ${source} -o ${WORK}/${name}.${charset}.s
                    RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "${source} does not compile with -fexec-charset=${charset}:\n${errors}")
    endif()
  endforeach()
  file(READ ${WORK}/${name}.CP936.s cp936 HEX)
  file(READ ${WORK}/${name}.UTF-8.s utf8 HEX)
  if(NOT cp936 STREQUAL utf8)
    list(APPEND differing ${source})
  endif()
endforeach()
foreach(header IN LISTS HEADERS)
  # Lines as UTF-8 text (without ENCODING, file(STRINGS) drops non-ASCII bytes).
  file(STRINGS ${header} lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "[^\t -~]")
      list(APPEND differing "${header} (${line})")
      break()
    endif()
  endforeach()
endforeach()
list(LENGTH SOURCES checked)
list(LENGTH HEADERS read)
if(differing)
  message(FATAL_ERROR "a narrow literal depends on the execution charset in: ${differing}\n"
                      "spell its code page 936 bytes as escapes (\"\\xC4\\xEA\" for the year character)")
endif()
message(STATUS "${checked} sources compile to the same bytes under CP936 and UTF-8; ${read} headers hold ASCII code")
