# The program's path as the desktop entry's Exec line names it. A plain path stays bare: a
# quoted one is refused by launchers that take the line's first word as the program (xdg-open
# under a bare window manager runs '"/usr/bin/quenvik"' and fails). A path with a character that
# the desktop entry format reserves is quoted, with '"', '`', '$' and '\' escaped inside the
# quotes (a backslash twice, as the format's string rule applies first) and '%' doubled.
function(quenvik_desktop_exec program out)
  string(REPLACE "%" "%%" path "${program}")
  if(path MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\\\\\" path "${path}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" path "${path}")
    set(path "\"${path}\"")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
