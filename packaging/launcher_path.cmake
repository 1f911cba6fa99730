# SPDX-License-Identifier: GPL-3.0-or-later
# The program's folder relative to the kugelix command's, for the command to find
# it. games and program are the install folders, each relative to prefix or
# absolute; the result is relative, so that a staged or moved tree still works.
function(kugelix_program_folder_from_launcher result prefix games program)
  foreach(folder games program)
    if(IS_ABSOLUTE "${${folder}}")
      set(${folder}_full "${${folder}}")
    else()
      set(${folder}_full "${prefix}/${${folder}}")
    endif()
  endforeach()
  file(RELATIVE_PATH relative "${games_full}" "${program_full}")
  if(relative STREQUAL "")
    set(relative .)
  endif()
  set(${result} "${relative}" PARENT_SCOPE)
endfunction()
