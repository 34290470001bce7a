# Compiles real sources of each layer with a planted #include in front, using the very
# command the build uses for them: a header of a higher layer must not be found, while a
# header of the layer itself or of the one below must be (so the probe itself is sound).
file(READ ${COMPDB} db)
string(JSON count LENGTH "${db}")
math(EXPR last "${count} - 1")

# source (relative to SRC) | header planted | expect "found" or "missing"
set(cases
  "source/twsay.cpp|tw.h|found"
  "source/twsay.cpp|pc.h|found"
  "source/twsay.cpp|kovtest.h|missing"
  "source/twsay.cpp|bank.h|missing"
  "source/twsay.cpp|question.h|missing"
  "common/question/question.cpp|tw.h|missing"
  "common/question/question_page.cpp|tw.h|missing"
  "common/question/question_page.cpp|question.h|found"
  "common/filelock/file_lock.cpp|tw.h|missing"
  "common/helpfile/help_stamp.cpp|tw.h|missing"
  "common/helpfile/help_stamp.cpp|bank.h|missing"
  "tools/bank_layout.cpp|question_page.h|found"
  "tools/bank_layout.cpp|tw.h|missing"
  "platform/pc_headless.cpp|pc.h|found"
  "platform/pc_headless.cpp|tw.h|missing"
  "platform/pc_headless.cpp|kovtest.h|missing"
  "platform/pc_headless.cpp|question.h|missing"
  "app/navigate.cpp|tw.h|found"
  "app/navigate.cpp|question.h|found"
  "app/navigate.cpp|pc.h|missing"
  "app/navigate.cpp|bank.h|missing"
  "tools/bank_csv.cpp|question.h|found"
  "tools/bank_csv.cpp|tw.h|missing"
  "tools/bank_csv.cpp|kovtest.h|missing"
  "tools/bank_csv.cpp|pc.h|missing")

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" case "${entry}")
  list(GET case 0 source)
  list(GET case 1 header)
  list(GET case 2 expect)
  set(command "")
  foreach(i RANGE ${last})
    string(JSON file GET "${db}" ${i} file)
    if(file STREQUAL "${SRC}/${source}")
      string(JSON command GET "${db}" ${i} command)
      string(JSON directory GET "${db}" ${i} directory)
      break()
    endif()
  endforeach()
  if(command STREQUAL "")
    message(SEND_ERROR "${source} is not in the compilation database")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${source}_${header}" stem)
  set(probe ${WORK}/${stem}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n#include \"${SRC}/${source}\"\n")
  separate_arguments(args UNIX_COMMAND "${command}")
  # Drop the object output and the source; compile the probe for syntax only.
  list(FIND args "-o" at)
  if(at GREATER -1)
    list(REMOVE_AT args ${at})
    list(REMOVE_AT args ${at})
  endif()
  list(FIND args "-c" at)
  if(at GREATER -1)
    list(REMOVE_AT args ${at})
    list(REMOVE_AT args ${at})
  endif()
  execute_process(COMMAND ${args} -fsyntax-only ${probe} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "${header}: No such file or directory" notfound)
  if(expect STREQUAL "found" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${source} cannot include ${header}, which its layer may use:\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(expect STREQUAL "missing" AND notfound EQUAL -1)
    message(SEND_ERROR "${source} can include ${header}, a header of a layer above it")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${source} + ${header}: ${expect}, as it should be")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layering rule(s) broken")
endif()
