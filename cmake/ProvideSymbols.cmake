# cmake -DNM=<nm> -DOBJECT=<file.o> -DPREFIX=<class> -DOUT=<script.ld> -P ProvideSymbols.cmake
# Writes a linker script that provides, at address 0, every symbol the object defines for the
# class PREFIX names (zemdo::<PREFIX>: its members, vtable and type info). A layer check links
# with it in place of the object; the check is built, never run.
execute_process(COMMAND ${NM} --defined-only --extern-only ${OBJECT}
  OUTPUT_VARIABLE _table RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${OBJECT}")
endif()
string(LENGTH ${PREFIX} _n)
set(_class "${_n}${PREFIX}")
string(REPLACE "\n" ";" _lines "${_table}")
set(_script "")
foreach(_line ${_lines})
  if(_line MATCHES " [TDBRVW] (_ZN5zemdo${_class}[^ ]*|_ZT[VIS]N5zemdo${_class}E)$")
    string(APPEND _script "PROVIDE(${CMAKE_MATCH_1} = 0);\n")
  endif()
endforeach()
file(WRITE ${OUT} "${_script}")
