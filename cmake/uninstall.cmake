# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# "cmake --build DIR --target uninstall": removes every file the install
# listed in DIR/install_manifest.txt, then the folders that the install made
# (DIR/install_made_dirs.txt, see cmake/install_dirs.cmake) where they are
# now empty, the deepest first. A folder that held something before the
# install, or that holds someone else's file now, stays.
set(manifest "${ORVANE_BUILD_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} does not exist (install first).")
endif()
file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  endif()
endforeach()

set(made_file "${ORVANE_BUILD_DIR}/install_made_dirs.txt")
if(EXISTS "${made_file}")
  file(STRINGS "${made_file}" made)
  # The longest path first: a folder before the folder that holds it.
  set(keyed "")
  foreach(dir IN LISTS made)
    string(LENGTH "${dir}" length)
    math(EXPR key "100000 + ${length}")
    list(APPEND keyed "${key}|${dir}")
  endforeach()
  list(SORT keyed COMPARE NATURAL ORDER DESCENDING)
  set(kept "")
  foreach(entry IN LISTS keyed)
    string(REGEX REPLACE "^[0-9]+\\|" "" dir "${entry}")
    if(IS_DIRECTORY "${dir}")
      file(GLOB inside LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
      if(inside)
        list(APPEND kept "${dir}")
      else()
        message(STATUS "Removing the empty folder ${dir}")
        # Empty, as just seen: removing it removes nothing else.
        file(REMOVE_RECURSE "${dir}")
      endif()
    endif()
  endforeach()
  list(JOIN kept "\n" text)
  if(kept)
    file(WRITE "${made_file}" "${text}\n")
  else()
    file(REMOVE "${made_file}")
  endif()
endif()
