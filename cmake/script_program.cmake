# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# orvane_script_program(VAR TARGET): in VAR, how a test script calls the
# program TARGET of this build. Natively that is the program's file; in a
# cross build with a runner (CMAKE_CROSSCOMPILING_EMULATOR, Wine for
# build-windows/) it is a small wrapper, bin/TARGET, that runs the program
# under the runner, so that the scripts work unchanged.
function(orvane_script_program var target)
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(wrapper ${CMAKE_BINARY_DIR}/bin/${target})
    # One wrapper per program, however many folders' tests ask for it.
    get_property(made GLOBAL PROPERTY ORVANE_SCRIPT_PROGRAM_${target})
    if(NOT made)
      list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" runner)
      file(GENERATE OUTPUT ${wrapper}
           CONTENT "#!/bin/sh\nexec \"${runner}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                            WORLD_READ WORLD_EXECUTE)
      set_property(GLOBAL PROPERTY ORVANE_SCRIPT_PROGRAM_${target} TRUE)
    endif()
    set(${var} ${wrapper} PARENT_SCOPE)
  else()
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()
