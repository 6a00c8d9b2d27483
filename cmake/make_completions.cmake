# Writes the shells' completions from the command line's own tables: every
# row of LONG_SWITCHES in switches.cpp, with its help line from
# usage_texts.h.in, and the short switches of the usage text, so that a new
# switch is completed as soon as it has its row.  Run by CMake in script
# mode at build time.
# usage: cmake -DSWITCHES=switches.cpp -DTEXTS=usage_texts.h.in
#              -DTEMPLATES=folder -DOUTPUT=folder -P make_completions.cmake

cmake_minimum_required(VERSION 3.16)

file(READ ${SWITCHES} switches)
file(READ ${TEXTS} texts)

# The table: from its name to the "};" that closes it.
string(FIND "${switches}" "LONG_SWITCHES[] = {" table_start)
if(table_start LESS 0)
  message(FATAL_ERROR "make_completions: no LONG_SWITCHES table in ${SWITCHES}")
endif()
string(SUBSTRING "${switches}" ${table_start} -1 table)
string(FIND "${table}" "\n};" table_end)
string(SUBSTRING "${table}" 0 ${table_end} table)
string(REGEX MATCHALL "{[^{}]*}" rows "${table}")

# A help line's text: the macro's string, without its "\t\t" and "\n".
function(help_text macro out)
  if(NOT texts MATCHES "#define ${macro} \"([^\n]*)\"\n")
    message(FATAL_ERROR "make_completions: no help line ${macro} in ${TEXTS}")
  endif()
  string(REGEX REPLACE "^\\\\t\\\\t" "" line "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\\\\n$" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(LONG_NAMES)        # every long switch
set(LONG_VALUED)       # those that take a value
set(LONG_HELP)         # "name<TAB>what it does", one a line
foreach(row ${rows})
  string(REGEX REPLACE "^{ *| *}$" "" row "${row}")
  string(REPLACE "," ";" fields "${row}")
  # The name first, the function that takes a value third, and the help
  # line's macro wherever it stands.
  list(LENGTH fields count)
  if(count LESS 3 OR NOT row MATCHES "(TEXT_HELP_[A-Z0-9_]+)")
    message(FATAL_ERROR "make_completions: a row of LONG_SWITCHES without its name, value or help line: ${row}")
  endif()
  set(help ${CMAKE_MATCH_1})
  list(GET fields 0 name)
  list(GET fields 2 take_value)
  string(STRIP "${name}" name)
  string(STRIP "${take_value}" take_value)
  # A name is a literal or a constant of the same file.
  if(name MATCHES "^\"(.*)\"$")
    set(name "${CMAKE_MATCH_1}")
  elseif(switches MATCHES "const char ${name}\\[\\] = \"([^\"]*)\";")
    set(name "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "make_completions: the switch name ${name} is not found in ${SWITCHES}")
  endif()
  help_text(${help} line)
  # "--period P:what it does": what follows the name and its value's word.
  string(REGEX REPLACE "^--[^:]*:" "" what "${line}")
  list(APPEND LONG_NAMES ${name})
  if(NOT take_value STREQUAL "nullptr")
    list(APPEND LONG_VALUED ${name})
  endif()
  string(APPEND LONG_HELP "${name}\t${what}\n")
endforeach()

# The short switches: the usage line gives which take a value ([/dnn]),
# the usage text's own lines what each does ("\t\t/d:nn日より...").
if(NOT texts MATCHES "zavcalc (\\[/[^\n]*\\]) \\[LOGFILE\\]")
  message(FATAL_ERROR "make_completions: no usage line in ${TEXTS}")
endif()
string(REGEX MATCHALL "\\[/[a-z][a-z]*\\]" usage_switches "${CMAKE_MATCH_1}")
set(SHORT_LETTERS)
set(SHORT_VALUED)
set(SHORT_HELP)        # "letter<TAB>what it does", one a line
foreach(switch ${usage_switches})
  string(REGEX REPLACE "^\\[/([a-z])([a-z]*)\\]$" "\\1;\\2" parts "${switch}")
  list(GET parts 0 letter)
  list(APPEND SHORT_LETTERS ${letter})
  if(switch MATCHES "^\\[/[a-z][a-z]+\\]$")
    list(APPEND SHORT_VALUED ${letter})
  endif()
  if(NOT texts MATCHES "\\\\t\\\\t/${letter}:([^\"]*)\\\\n\"")
    message(FATAL_ERROR "make_completions: no usage line for /${letter} in ${TEXTS}")
  endif()
  string(APPEND SHORT_HELP "${letter}\t${CMAKE_MATCH_1}\n")
endforeach()

# Each shell's lines of switches and their help, quoted as it quotes.
set(ZSH_LONG "")
set(FISH_LONG "")
set(POWERSHELL_LONG "")
string(REGEX MATCHALL "[^\n]+" long_lines "${LONG_HELP}")
foreach(entry ${long_lines})
  string(REGEX REPLACE "\t.*" "" name "${entry}")
  string(REGEX REPLACE "^[^\t]*\t" "" what "${entry}")
  string(REPLACE "'" "'\\''" sh_what "${what}")
  string(REPLACE ":" "\\:" zsh_what "${sh_what}")
  string(REPLACE "'" "''" ps_what "${what}")
  string(APPEND ZSH_LONG "    '${name}:${zsh_what}'\n")
  string(SUBSTRING "${name}" 2 -1 bare)
  list(FIND LONG_VALUED ${name} valued)
  if(valued LESS 0)
    string(APPEND FISH_LONG "complete -c zavcalc -n __zavcalc_switches_allowed -l ${bare} -d '${sh_what}'\n")
  else()
    string(APPEND FISH_LONG
           "complete -c zavcalc -n __zavcalc_switches_allowed -l ${bare} -x -a '(__zavcalc_values ${bare})' -d '${sh_what}'\n")
  endif()
  string(APPEND POWERSHELL_LONG "        ,@('${name}', '${ps_what}')\n")
endforeach()
set(ZSH_SHORT "")
set(FISH_SHORT "")
set(POWERSHELL_SHORT "")
string(REGEX MATCHALL "[^\n]+" short_lines "${SHORT_HELP}")
foreach(entry ${short_lines})
  string(REGEX REPLACE "\t.*" "" letter "${entry}")
  string(REGEX REPLACE "^[^\t]*\t" "" what "${entry}")
  string(REPLACE "'" "'\\''" sh_what "${what}")
  string(REPLACE ":" "\\:" zsh_what "${sh_what}")
  string(REPLACE "'" "''" ps_what "${what}")
  string(APPEND ZSH_SHORT "    '${letter}:${zsh_what}'\n")
  list(FIND SHORT_VALUED ${letter} valued)
  if(valued LESS 0)
    string(APPEND FISH_SHORT "complete -c zavcalc -n __zavcalc_switches_allowed -s ${letter} -d '${sh_what}'\n")
  else()
    string(APPEND FISH_SHORT "complete -c zavcalc -n __zavcalc_switches_allowed -s ${letter} -x -a '(__zavcalc_values ${letter})' -d '${sh_what}'\n")
  endif()
  string(APPEND POWERSHELL_SHORT "        ,@('${letter}', '${ps_what}')\n")
endforeach()

list(JOIN LONG_NAMES " " LONG_NAMES)
list(JOIN LONG_VALUED " " LONG_VALUED)
list(JOIN SHORT_LETTERS " " SHORT_LETTERS)
list(JOIN SHORT_VALUED " " SHORT_VALUED)
configure_file(${TEMPLATES}/zavcalc.bash.in ${OUTPUT}/zavcalc @ONLY)
configure_file(${TEMPLATES}/zavcalc.zsh.in ${OUTPUT}/_zavcalc @ONLY)
configure_file(${TEMPLATES}/zavcalc.fish.in ${OUTPUT}/zavcalc.fish @ONLY)
configure_file(${TEMPLATES}/zavcalc.ps1.in ${OUTPUT}/zavcalc-completion.ps1 @ONLY)
